#include "fenster/TForm1.h"
#include "fenster/Steuerelementbau.h"

#include "einstellungen/Speicherstand.h"

#include "automation/Rotation.h"
#include "fenster/Benachrichtigung.h"
#include "fenster/Tools.h"
#include "intake/UdpEmpfaenger.h"
#include "steuerelemente/LogFeld.h"
#include "steuerelemente/Rollbereich.h"
#include "steuerelemente/Schrift.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QStyle>

namespace fernwerk {

using namespace Fenstermasse;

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
    reihenfolge_ = SteuerelementeBauen(*this);
    Btn_Clear->raise();
    resizeEvent(nullptr);
    BedienungEinrichten(*this);
    // The first thing a user works on is the first slot's steps, not the log.
    whatsapp[0].ansicht->setFocus();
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
        desktop_.keepInputReady(Check_Automatik->isChecked());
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
    const QSize noetig(Steuerelemente.width(), rollbereich->ganzeHoehe(width()) + LogHoehe);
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
