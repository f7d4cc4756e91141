#include "fenster/TForm1.h"

#include "einstellungen/Speicherstand.h"

#include "automation/Rotation.h"
#include "fenster/Benachrichtigung.h"
#include "fenster/Tools.h"
#include "fenster/UeberFernwerk.h"
#include "intake/PortFeld.h"
#include "intake/UdpEmpfaenger.h"
#include "steuerelemente/GruppenStil.h"
#include "steuerelemente/KnopfStil.h"
#include "steuerelemente/LogFeld.h"
#include "steuerelemente/Rollbereich.h"
#include "steuerelemente/Schrift.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSessionManager>
#include <QSpinBox>
#include <QStyle>

#include <limits>

namespace fernwerk {

namespace {

constexpr int LogHoehe = 126;
// Every control but the log: the middle band (bottom 333) with the design's gap below it, the
// block list's group (right 1057) with the same gap beside it.
constexpr QSize SteuerelementeGroesse(903 + 154 + 3, 60 + 273 + 3);
// The log's Clear button: in the strip the log keeps free at its bottom, beside the scroll bar.
constexpr int ClearBreite = 43;
constexpr int ClearHoehe = 15;

const char* const SlotGruppen[SlotAnzahl] = {"cxGroupBox11", "cxGroupBox1", "cxGroupBox2",
                                             "cxGroupBox6",  "cxGroupBox7", "cxGroupBox8"};
constexpr int SlotLinks[SlotAnzahl] = {3, 151, 299, 450, 599, 744};

QSpinBox* zahlenfeld(const QString& name, int wert, QWidget* parent) {
    auto* feld = new QSpinBox(parent);
    feld->setObjectName(name);
    feld->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    feld->setSingleStep(1);
    feld->setValue(wert);
    return feld;
}

QGroupBox* gruppe(const QString& name, const QString& titel, QWidget* parent) {
    auto* g = new QGroupBox(titel, parent);
    g->setObjectName(name);
    g->setStyle(GruppenStil::fuerAnwendung());
    return g;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* knopf(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setStyle(KnopfStil::fuerAnwendung());
    return b;
}

} // namespace

template <typename T> T* TForm1::merken(T* objekt, Steuerelement::Art art) {
    reihenfolge_.push_back({objekt->objectName(), art, objekt});
    return objekt;
}

void TForm1::merkeSpalte(const QString& name, Tabelle* tabelle) {
    reihenfolge_.push_back({name, Steuerelement::Art::Spalte, tabelle});
}

TForm1::TForm1(Desktop& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Fernwerk"));
    setFont(FensterSchrift());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(DesignBreite, DesignHoehe);
    move(269, 354);

    fehlerAnzeige = [this](const QString& text) {
        QMessageBox::critical(this, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    hinweisAnzeige = [this](const QString& text) {
        QMessageBox::warning(this, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    benachrichtigung = [](const QString& titel, const QString& text) {
        DesktopBenachrichtigen(titel, text);
    };

    steuerelementeErstellen();
    handlerVerbinden();
    speicherstand_ = speicherstandBinden();

    // The end of the desktop session asks like a close request: save, or cancel the logout
    // when the save fails.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& sitzung) {
            bool CanClose = false;
            benutzerAktion([&] { FormCloseQuery(CanClose); });
            if (!CanClose)
                sitzung.cancel();
        });
}

// Destroying the window switches the listener off, without colour or log line.
TForm1::~TForm1() {
    delete IdUDPServer1;
    IdUDPServer1 = nullptr;
}

void TForm1::steuerelementeErstellen() {
    using A = Steuerelement::Art;
    // The controls keep their designed pixel positions on this area; only the log and its strip
    // lie on the window itself.
    rollbereich = new Rollbereich(SteuerelementeGroesse, this);
    QWidget* flaeche = rollbereich->inhalt();

    cxMemo1 = merken(new LogFeld(ClearHoehe, this), A::Memo);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    reihenfolge_.back().name = cxMemo1->objectName();
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    cxMemo1->setTabChangesFocus(true);

    Btn_Clear = merken(knopf("Btn_Clear", "Clear", this), A::Button);

    cxGroupBox9 = merken(gruppe("cxGroupBox9", "cxGroupBox9", flaeche), A::Gruppe);
    cxGroupBox9->setGeometry(1063, 76, 75, 246);
    cxGroupBox9->hide();
    const uint16_t kuerzel[9] = {32817, 32818, 32819, 32820, 32821, 32822, 32823, 32824, 32857};
    for (int i = 0; i < 9; ++i) {
        HotKey[i] =
            merken(new HotkeyFeld(QStringLiteral("HotKey%1").arg(i + 1), kuerzel[i], cxGroupBox9),
                   A::HotkeyFeld);
        HotKey[i]->setGeometry(4, 16 + 25 * i, 67, 21);
    }

    Check_Automatik = merken(new CheckBox("Check_Automatik", "Automatik", flaeche), A::CheckBox);
    Check_Automatik->tag = 100;
    Check_Automatik->setGeometry(183, 8, 80, 21);

    cxLabel1 = merken(label("cxLabel1", "Abstand Andere:", flaeche), A::Label);
    cxLabel1->setGeometry(183, 37, 90, 17);

    cxGroupBox10 = merken(gruppe("cxGroupBox10", QString(), flaeche), A::Gruppe);
    cxGroupBox10->setGeometry(0, 60, 897, 273);
    for (int n = 1; n <= SlotAnzahl; ++n)
        slotErstellen(n);

    EditSpin_WarteZeit1 = merken(zahlenfeld("EditSpin_WarteZeit1", 0, flaeche), A::SpinEdit);
    EditSpin_WarteZeit1->setGeometry(275, 36, 71, 21);

    cxGroupBox3 = merken(gruppe("cxGroupBox3", QString(), flaeche), A::Gruppe);
    cxGroupBox3->setGeometry(903, 60, 154, 273);
    cxGroupBox4 = merken(gruppe("cxGroupBox4", " Rufnummern Sperre", cxGroupBox3), A::Gruppe);
    cxGroupBox4->setGeometry(3, 16, 142, 254);
    Tabelle_Sperrliste = new Tabelle(QStringLiteral("Tabelle_Sperrliste"),
                                     {QStringLiteral("Tabelle_SperrlisteTelefonnummer")},
                                     {QStringLiteral("Telefonnummer")}, this);
    merken(Tabelle_Sperrliste, A::Tabelle);
    Tabelle_SperrlisteTelefonnummer = Tabelle_Sperrliste->spalte(0);
    merkeSpalte(QStringLiteral("Tabelle_SperrlisteTelefonnummer"), Tabelle_Sperrliste);
    Tabelle_SperrlisteAnsicht = new TabellenAnsicht(Tabelle_Sperrliste, cxGroupBox4);
    Tabelle_SperrlisteAnsicht->setGeometry(3, 18, 127, 183);
    Btn_RufnummernSperreClear =
        merken(knopf("Btn_RufnummernSperreClear", "Clear", cxGroupBox4), A::Button);
    Btn_RufnummernSperreClear->setGeometry(86, 186, 43, 15);
    Check_RufnummernSperren = merken(
        new CheckBox("Check_RufnummernSperren", "Rufnummern Sperren", cxGroupBox4), A::CheckBox);
    Check_RufnummernSperren->setGeometry(3, 205, 130, 21);

    cxGroupBox5 = merken(gruppe("cxGroupBox5", " UDP Port ", flaeche), A::Gruppe);
    cxGroupBox5->setGeometry(0, 4, 177, 50);
    cxLabel2 = merken(label("cxLabel2", "Port:", cxGroupBox5), A::Label);
    cxLabel2->setGeometry(3, 16, 28, 17);
    cxSpinEdit1 = merken(zahlenfeld("cxSpinEdit1", 8123, cxGroupBox5), A::SpinEdit);
    cxSpinEdit1->setRange(KleinsterPort, GroessterPort);
    cxSpinEdit1->setGeometry(31, 15, 57, 21);
    Check_PortAktiv =
        merken(new CheckBox("Check_PortAktiv", "Port Aktiv", cxGroupBox5), A::CheckBox);
    Check_PortAktiv->setGeometry(94, 15, 73, 21);

    Check_VorneAnstellen =
        merken(new CheckBox("Check_VorneAnstellen", "Voranstellen", flaeche), A::CheckBox);
    Check_VorneAnstellen->setGeometry(396, 8, 121, 21);
    EditText_RufnummernPrafix = merken(new QLineEdit(flaeche), A::TextEdit);
    EditText_RufnummernPrafix->setObjectName(QStringLiteral("EditText_RufnummernPrafix"));
    reihenfolge_.back().name = EditText_RufnummernPrafix->objectName();
    EditText_RufnummernPrafix->setGeometry(269, 8, 121, 21);
    Check_DebugNachrichten =
        merken(new CheckBox("Check_DebugNachrichten", "Debug Nachrichten", flaeche), A::CheckBox);
    Check_DebugNachrichten->setGeometry(396, 33, 121, 21);

    cxGroupBox12 = merken(gruppe("cxGroupBox12", " Tipp Verzögerung ", flaeche), A::Gruppe);
    cxGroupBox12->setGeometry(540, 4, 185, 53);
    EditSpinKeyDownKeyUpDelay =
        merken(zahlenfeld("EditSpinKeyDownKeyUpDelay", 0, cxGroupBox12), A::SpinEdit);
    EditSpinKeyDownKeyUpDelay->setGeometry(128, 11, 54, 19);
    EditSpinKey2KeyDelay = merken(zahlenfeld("EditSpinKey2KeyDelay", 0, cxGroupBox12), A::SpinEdit);
    EditSpinKey2KeyDelay->setGeometry(128, 29, 54, 19);
    cxLabel3 = merken(label("cxLabel3", "Key down Key up:", cxGroupBox12), A::Label);
    cxLabel3->setGeometry(9, 12, 110, 17);
    cxLabel4 = merken(label("cxLabel4", "Key > Key:", cxGroupBox12), A::Label);
    cxLabel4->setGeometry(9, 30, 110, 17);

    IdUDPServer1 = merken(new UdpEmpfaenger(
                              [this](const QByteArray& daten) {
                                  // A call moves the rotation on, also when it ends in an error.
                                  const auto danach =
                                      qScopeGuard([this] { naechstenSlotZeigen(); });
                                  IdUDPServer1UDPRead(daten);
                              },
                              this),
                          A::UdpServer);
    IdUDPServer1->setObjectName(QStringLiteral("IdUDPServer1"));
    IdUDPServer1->beiStockung = [this] {
        LogZeile(cxMemo1, QStringLiteral("UDP Empfang stockte, wieder aufgenommen"), true);
    };
    reihenfolge_.back().name = IdUDPServer1->objectName();

    Check_FensterVorholen =
        new CheckBox(QStringLiteral("Check_FensterVorholen"), "Fenster nach vorn holen", flaeche);
    Check_FensterVorholen->setGeometry(735, 8, 165, 21);
    Check_FensterVorholen->setChecked(true);

    // Every status box starts red.
    for (CheckBox* box : {Check_Automatik, Check_RufnummernSperren, Check_PortAktiv})
        box->setzeStatusFarbe(Rot);
    for (const WhatsappSlot& s : whatsapp)
        s.aktiv->setzeStatusFarbe(Rot);

    // Not one of the window's designed controls: it lives in the log's bottom strip.
    Label_VerpassterAnruf = new QLabel(this);
    Label_VerpassterAnruf->setObjectName(QStringLiteral("Label_VerpassterAnruf"));
    // The window's style sheet sets the text colour; the label's own one wins over it.
    Label_VerpassterAnruf->setStyleSheet(QStringLiteral("color: %1;").arg(Rot.name()));
    Label_VerpassterAnruf->hide();

    // In the top row's free end, right-aligned with the group below it; it scrolls with the
    // controls, so that no window size cuts it off.
    Btn_Ueber = knopf("Btn_Ueber", "Über…", flaeche);
    Btn_Ueber->setGeometry(982, 8, 75, 21);
    Btn_Ueber->setFocusPolicy(Qt::NoFocus);
    connect(Btn_Ueber, &QPushButton::clicked, this, [this] {
        QString ordner;
        try {
            ordner = SpeicherPfad();
        } catch (const std::exception& e) {
            ordner = QString::fromLocal8Bit(e.what());
        }
        UeberFernwerkZeigen(this, ordner);
    });

    Btn_Clear->raise();
    resizeEvent(nullptr);
    bedienungEinrichten();
    // The first thing a user works on is the first slot's steps, not the log.
    whatsapp[0].ansicht->setFocus();
}

void TForm1::slotErstellen(int n) {
    using A = Steuerelement::Art;
    WhatsappSlot& s = whatsapp[n - 1];
    const QString wa = QStringLiteral("Tabelle_WA%1").arg(n);
    const QString btn = QStringLiteral("Btn_TabelleWA%1").arg(n);

    s.gruppe =
        merken(gruppe(SlotGruppen[n - 1], QStringLiteral(" Whatsapp %1 ").arg(n), cxGroupBox10),
               A::Gruppe);
    s.gruppe->setGeometry(SlotLinks[n - 1], 16, 142, 254);
    s.gruppe->setBackgroundRole(QPalette::Window); // the role its highlight colours

    s.tabelle =
        new Tabelle(wa, {wa + "_Befehl", wa + "_X", wa + "_Y"},
                    {QStringLiteral("Befehl"), QStringLiteral("X:"), QStringLiteral("Y:")}, this);
    merken(s.tabelle, A::Tabelle);
    s.befehl = s.tabelle->spalte(0);
    s.x = s.tabelle->spalte(1);
    s.y = s.tabelle->spalte(2);
    for (const QString& spalte : s.tabelle->spaltenNamen())
        merkeSpalte(spalte, s.tabelle);
    s.ansicht = new TabellenAnsicht(s.tabelle, s.gruppe);
    s.ansicht->setGeometry(2, 18, 138, 150);
    s.ansicht->setColumnWidth(0, 45);
    s.ansicht->setColumnWidth(1, 40);
    s.ansicht->setColumnWidth(2, 40);

    s.click = merken(knopf(btn + "Click", "Click", s.gruppe), A::Button);
    s.click->setGeometry(3, 174, 45, 25);
    s.paste = merken(knopf(btn + "Paste", "Paste", s.gruppe), A::Button);
    s.paste->setGeometry(47, 174, 45, 25);
    s.loeschen = merken(knopf(btn + "Loeschen", "Löschen", s.gruppe), A::Button);
    s.loeschen->setGeometry(91, 198, 45, 25);
    s.aktiv = merken(new CheckBox(QStringLiteral("Check_WA%1Aktiv").arg(n), "Aktiv", s.gruppe),
                     A::CheckBox);
    s.aktiv->setGeometry(3, 205, 54, 21);
    s.warten = merken(knopf(btn + "Warten", "Warten", s.gruppe), A::Button);
    s.warten->setGeometry(91, 174, 45, 25);
}

void TForm1::handlerVerbinden() {
    connect(Btn_Clear, &QPushButton::clicked, this,
            [this] { benutzerAktion([this] { Btn_ClearClick(); }); });
    connect(Btn_RufnummernSperreClear, &QPushButton::clicked, this,
            [this] { benutzerAktion([this] { Btn_RufnummernSperreClearClick(); }); });
    connect(Tabelle_SperrlisteAnsicht, &TabellenAnsicht::doppelklick, this,
            [this] { benutzerAktion([this] { Tabelle_SperrlisteDblClick(); }); });

    // The plain status boxes only show their state.
    std::vector<CheckBox*> statusKaesten{Check_Automatik, Check_RufnummernSperren};
    for (const WhatsappSlot& s : whatsapp)
        statusKaesten.push_back(s.aktiv);
    for (CheckBox* box : statusKaesten)
        box->aenderung = [this, box] { statusFarbeSetzen(box); };
    Check_Automatik->aenderung = [this] {
        statusFarbeSetzen(Check_Automatik);
        desktop_.KeepInputReady(Check_Automatik->isChecked());
    };
    Check_PortAktiv->aenderung = [this] { Check_PortAktivPropertiesChange(); };

    for (const WhatsappSlot& s : whatsapp) {
        connect(s.click, &QPushButton::clicked, this,
                [this, b = s.click] { benutzerAktion([&] { Btn_TabelleWA1ClickClick(b); }); });
        connect(s.paste, &QPushButton::clicked, this,
                [this, b = s.paste] { benutzerAktion([&] { Btn_TabelleWA1PasteClick(b); }); });
        connect(s.warten, &QPushButton::clicked, this,
                [this, b = s.warten] { benutzerAktion([&] { Btn_TabelleWA1WartenClick(b); }); });
        connect(s.loeschen, &QPushButton::clicked, this, [this, b = s.loeschen] {
            benutzerAktion([&] { Btn_TabelleWA1LoeschenClick(b); });
        });
    }

    for (const Steuerelement& s : reihenfolge_)
        if (auto* box = qobject_cast<CheckBox*>(s.objekt);
            box && s.art == Steuerelement::Art::CheckBox)
            connect(box, &CheckBox::vomBenutzerGeaendert, this, [this, box] {
                if (box->aenderung)
                    benutzerAktion(box->aenderung);
            });
}

void TForm1::statusFarbeSetzen(CheckBox* box) {
    box->setzeStatusFarbe(box->isChecked() ? Gruen : Rot);
    naechstenSlotZeigen();
}

void TForm1::naechstenSlotZeigen() {
    int naechster = 0;
    if (Check_Automatik->isChecked()) {
        std::array<bool, SlotAnzahl> aktiv{};
        for (size_t i = 0; i < aktiv.size(); ++i)
            aktiv[i] = whatsapp[i].aktiv->isChecked();
        int32_t zuletzt = AktivesWhatsapp; // only looked at: the rotation moves on with a call
        naechster = FindeNachstenSlot(aktiv, zuletzt);
    }
    if (naechster == markierterSlot_)
        return;
    markierterSlot_ = naechster;
    for (int n = 1; n <= SlotAnzahl; ++n) {
        QGroupBox* g = whatsapp[n - 1].gruppe;
        if (n == naechster) {
            QPalette p = g->palette();
            p.setColor(QPalette::Window, NaechsterSlotFarbe);
            g->setPalette(p);
        } else {
            g->setPalette(QPalette());
        }
        g->setAutoFillBackground(n == naechster);
    }
}

void TForm1::benutzerAktion(const std::function<void()>& aktion) {
    try {
        aktion();
    } catch (const std::exception& e) {
        fehlerAnzeige(QString::fromStdString(e.what()));
    }
}

std::array<Tabelle*, SlotAnzahl + 1> TForm1::alleTabellen() const {
    std::array<Tabelle*, SlotAnzahl + 1> tabellen{Tabelle_Sperrliste};
    for (int i = 0; i < SlotAnzahl; ++i)
        tabellen[static_cast<size_t>(i) + 1] = whatsapp[static_cast<size_t>(i)].tabelle;
    return tabellen;
}

QString TForm1::logText() const {
    return cxMemo1->toPlainText();
}

void TForm1::Btn_ClearClick() {
    cxMemo1->clear();
}

void TForm1::Btn_RufnummernSperreClearClick() {
    Tabelle_Sperrliste->leeren();
}

void TForm1::Tabelle_SperrlisteDblClick() {
    Tabelle_Sperrliste->leeren();
}

// The controls keep their places, scrolled where the window is too small for them; the log takes
// the height below them, at least its own, and the width. Its Clear button stays in the log's lower
// right corner, left of the scroll bar.
void TForm1::resizeEvent(QResizeEvent* event) {
    const int oben = qMax(0, qMin(rollbereich->ganzeHoehe(width()), height() - LogHoehe));
    rollbereich->setGeometry(0, 0, width(), oben);
    cxMemo1->setGeometry(0, oben, width(), height() - oben);
    const int rand = cxMemo1->frameWidth();
    const int leiste = cxMemo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, cxMemo1);
    Btn_Clear->setGeometry(width() - rand - leiste - 1 - ClearBreite,
                           height() - rand - 1 - ClearHoehe, ClearBreite, ClearHoehe);
    const int links = rand + 4;
    Label_VerpassterAnruf->setGeometry(links, height() - rand - 1 - ClearHoehe,
                                       Btn_Clear->x() - 4 - links, ClearHoehe);
    Label_VerpassterAnruf->raise();
    mindestGroesseSetzen();
    rahmenPruefen();
    if (event)
        QWidget::resizeEvent(event);
}

// The controls in their full size and the log at its own height, where the screen has room.
void TForm1::mindestGroesseSetzen() {
    const QSize noetig(SteuerelementeGroesse.width(), rollbereich->ganzeHoehe(width()) + LogHoehe);
    setMinimumSize(noetig.boundedTo(platz_));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The window stays on screen until the program ends; a successful close request ends the
    // main loop once control is back in it (also when it arrives inside a recording or a wait).
    event->ignore();
    bool CanClose = false;
    benutzerAktion([&] { FormCloseQuery(CanClose); });
    if (CanClose) {
        AnrufeBeenden();
        QCoreApplication::exit(0);
    }
}

} // namespace fernwerk
