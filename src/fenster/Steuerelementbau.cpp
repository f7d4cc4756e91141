/*
 * Creates the controls of a TForm1 in one pass, stores each in its field on the form, and collects
 * a list of name, kind and object for most of them. The small factory functions give a control its
 * object name and, where it needs one, its style; the builder class then adds it to the list at
 * the moment of creation, so the order of the statements is the order of the list. Parents have to
 * exist before their children, which is why the scroll area comes first and each group precedes
 * what lies in it. The form attaches its own handlers only after the list has been returned, so
 * values set here reach none of them.
 */
#include "fenster/Steuerelementbau.h"

#include "fenster/Tools.h"
#include "fenster/UeberFernwerk.h"
#include "intake/PortFeld.h"
#include "intake/UdpEmpfaenger.h"
#include "steuerelemente/GruppenStil.h"
#include "steuerelemente/KnopfStil.h"
#include "steuerelemente/LogFeld.h"
#include "steuerelemente/Rollbereich.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>

#include <limits>

namespace fernwerk {

namespace {

// Indexed by slot number minus one. The group numbers do not follow the slot numbers: slot 1 is
// cxGroupBox11 and slot 2 is cxGroupBox1, so the names cannot be derived from n.
const char* const SlotGruppen[SlotAnzahl] = {"cxGroupBox11", "cxGroupBox1", "cxGroupBox2",
                                             "cxGroupBox6",  "cxGroupBox7", "cxGroupBox8"};
// Left edges inside cxGroupBox10, in the same index order. Each group is 142 wide and the gaps are
// uneven (3 + 142 = 145, next at 151; 744 + 142 = 886, within the 897 of the outer group), hence a
// table and not a formula.
constexpr int SlotLinks[SlotAnzahl] = {3, 151, 299, 450, 599, 744};

// The range has to be widened before the value is set: a fresh QSpinBox accepts only 0 to 99 and
// would cut a start value such as 8123 down to 99.
QSpinBox* zahlenfeld(const QString& name, int wert, QWidget* parent) {
    auto* feld = new QSpinBox(parent);
    feld->setObjectName(name);
    feld->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    feld->setSingleStep(1);
    feld->setValue(wert);
    return feld;
}

// A style set on a widget is not passed on to its children, so every group gets it here.
// QWidget::setStyle does not take ownership of the style either.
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

// Good for a single build: bauen() moves the list out at its end. The instance is gone soon after,
// so callbacks that outlive the build must hold the form and not this object.
class Bau {
public:
    explicit Bau(TForm1& f) : f_(f) {}
    std::vector<Steuerelement> bauen();

private:
    using A = Steuerelement::Art;
    // Copies the object's name at the time of the call, so the object must already be named; where
    // the name is set later, the caller corrects r_.back(). Returning the pointer lets creation,
    // listing and assignment to the field stand in one statement.
    template <typename T> T* merken(T* objekt, A art) {
        r_.push_back({objekt->objectName(), art, objekt});
        return objekt;
    }
    // A column is no QObject of its own; its entry carries the column's name but points to the
    // table it belongs to.
    void merkeSpalte(const QString& name, Tabelle* tabelle) {
        r_.push_back({name, A::Spalte, tabelle});
    }
    void slotErstellen(int n);

    TForm1& f_;
    std::vector<Steuerelement> r_;
};

std::vector<Steuerelement> Bau::bauen() {
    // The controls keep their designed pixel positions on this area; only the log and its strip
    // lie on the window itself.
    f_.rollbereich = new Rollbereich(Fenstermasse::Steuerelemente, &f_);
    // Whatever has this area as its parent scrolls with it; the log, its Clear button and the
    // missed call label take the form itself as parent instead.
    QWidget* flaeche = f_.rollbereich->inhalt();

    f_.cxMemo1 = merken(new LogFeld(Fenstermasse::ClearHoehe, &f_), A::Memo);
    f_.cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    // The entry was made before the object got this name, so it is corrected afterwards. This
    // works only while the entry is still the last one; nothing may be added to the list in
    // between. The same holds for the prefix field and the listener below.
    r_.back().name = f_.cxMemo1->objectName();
    // TForm1::resizeEvent always leaves the scroll bar's width free to the right of the Clear
    // button, which fits only if the bar is permanently there.
    f_.cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f_.cxMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the log instead of being taken as input by it, so the walk through the controls
    // does not get stuck here.
    f_.cxMemo1->setTabChangesFocus(true);

    // Gets no position here: TForm1::resizeEvent places it at every change of size, and the form
    // raises it above the log.
    f_.Btn_Clear = merken(knopf("Btn_Clear", "Clear", &f_), A::Button);

    f_.cxGroupBox9 = merken(gruppe("cxGroupBox9", "cxGroupBox9", flaeche), A::Gruppe);
    f_.cxGroupBox9->setGeometry(1063, 76, 75, 246);
    // Hiding the group keeps the nine fields created in it off the screen too; they exist and are
    // listed all the same.
    f_.cxGroupBox9->hide();
    const uint16_t kuerzel[9] = {32817, 32818, 32819, 32820, 32821, 32822, 32823, 32824, 32857};
    for (int i = 0; i < 9; ++i) {
        f_.HotKey[i] = merken(
            new HotkeyFeld(QStringLiteral("HotKey%1").arg(i + 1), kuerzel[i], f_.cxGroupBox9),
            A::HotkeyFeld);
        f_.HotKey[i]->setGeometry(4, 16 + 25 * i, 67, 21);
    }

    f_.Check_Automatik = merken(new CheckBox("Check_Automatik", "Automatik", flaeche), A::CheckBox);
    f_.Check_Automatik->tag = 100;
    f_.Check_Automatik->setGeometry(183, 8, 80, 21);

    f_.cxLabel1 = merken(label("cxLabel1", "Abstand Andere:", flaeche), A::Label);
    f_.cxLabel1->setGeometry(183, 37, 90, 17);

    f_.cxGroupBox10 = merken(gruppe("cxGroupBox10", QString(), flaeche), A::Gruppe);
    f_.cxGroupBox10->setGeometry(0, 60, 897, 273);
    for (int n = 1; n <= SlotAnzahl; ++n)
        slotErstellen(n);

    // Stands beside cxLabel1 on screen but is created after all the slots; the list follows
    // creation, not position.
    f_.EditSpin_WarteZeit1 = merken(zahlenfeld("EditSpin_WarteZeit1", 0, flaeche), A::SpinEdit);
    f_.EditSpin_WarteZeit1->setGeometry(275, 36, 71, 21);

    f_.cxGroupBox3 = merken(gruppe("cxGroupBox3", QString(), flaeche), A::Gruppe);
    f_.cxGroupBox3->setGeometry(903, 60, 154, 273);
    f_.cxGroupBox4 = merken(gruppe("cxGroupBox4", " Rufnummern Sperre", f_.cxGroupBox3), A::Gruppe);
    f_.cxGroupBox4->setGeometry(3, 16, 142, 254);
    f_.Tabelle_Sperrliste = new Tabelle(QStringLiteral("Tabelle_Sperrliste"),
                                        {QStringLiteral("Tabelle_SperrlisteTelefonnummer")},
                                        {QStringLiteral("Telefonnummer")}, &f_);
    merken(f_.Tabelle_Sperrliste, A::Tabelle);
    f_.Tabelle_SperrlisteTelefonnummer = f_.Tabelle_Sperrliste->spalte(0);
    merkeSpalte(QStringLiteral("Tabelle_SperrlisteTelefonnummer"), f_.Tabelle_Sperrliste);
    f_.Tabelle_SperrlisteAnsicht = new TabellenAnsicht(f_.Tabelle_Sperrliste, f_.cxGroupBox4);
    f_.Tabelle_SperrlisteAnsicht->setGeometry(3, 18, 127, 183);
    // Lies on the lower right corner of the table view (its bottom is 186 + 15 = 201, the same as
    // 18 + 183). It must be created after the view, since later siblings are stacked on top.
    f_.Btn_RufnummernSperreClear =
        merken(knopf("Btn_RufnummernSperreClear", "Clear", f_.cxGroupBox4), A::Button);
    f_.Btn_RufnummernSperreClear->setGeometry(86, 186, 43, 15);
    f_.Check_RufnummernSperren = merken(
        new CheckBox("Check_RufnummernSperren", "Rufnummern Sperren", f_.cxGroupBox4), A::CheckBox);
    f_.Check_RufnummernSperren->setGeometry(3, 205, 130, 21);

    f_.cxGroupBox5 = merken(gruppe("cxGroupBox5", " UDP Port ", flaeche), A::Gruppe);
    f_.cxGroupBox5->setGeometry(0, 4, 177, 50);
    f_.cxLabel2 = merken(label("cxLabel2", "Port:", f_.cxGroupBox5), A::Label);
    f_.cxLabel2->setGeometry(3, 16, 28, 17);
    f_.cxSpinEdit1 = merken(zahlenfeld("cxSpinEdit1", 8123, f_.cxGroupBox5), A::SpinEdit);
    // Narrows the factory's full range to valid ports; from here on the spin box pulls values
    // outside it to the nearest limit.
    f_.cxSpinEdit1->setRange(KleinsterPort, GroessterPort);
    f_.cxSpinEdit1->setGeometry(31, 15, 57, 21);
    f_.Check_PortAktiv =
        merken(new CheckBox("Check_PortAktiv", "Port Aktiv", f_.cxGroupBox5), A::CheckBox);
    f_.Check_PortAktiv->setGeometry(94, 15, 73, 21);

    f_.Check_VorneAnstellen =
        merken(new CheckBox("Check_VorneAnstellen", "Voranstellen", flaeche), A::CheckBox);
    f_.Check_VorneAnstellen->setGeometry(396, 8, 121, 21);
    f_.EditText_RufnummernPrafix = merken(new QLineEdit(flaeche), A::TextEdit);
    f_.EditText_RufnummernPrafix->setObjectName(QStringLiteral("EditText_RufnummernPrafix"));
    r_.back().name = f_.EditText_RufnummernPrafix->objectName();
    f_.EditText_RufnummernPrafix->setGeometry(269, 8, 121, 21);
    f_.Check_DebugNachrichten =
        merken(new CheckBox("Check_DebugNachrichten", "Debug Nachrichten", flaeche), A::CheckBox);
    f_.Check_DebugNachrichten->setGeometry(396, 33, 121, 21);

    f_.cxGroupBox12 = merken(gruppe("cxGroupBox12", " Tipp Verzögerung ", flaeche), A::Gruppe);
    f_.cxGroupBox12->setGeometry(540, 4, 185, 53);
    f_.EditSpinKeyDownKeyUpDelay =
        merken(zahlenfeld("EditSpinKeyDownKeyUpDelay", 0, f_.cxGroupBox12), A::SpinEdit);
    f_.EditSpinKeyDownKeyUpDelay->setGeometry(128, 11, 54, 19);
    f_.EditSpinKey2KeyDelay =
        merken(zahlenfeld("EditSpinKey2KeyDelay", 0, f_.cxGroupBox12), A::SpinEdit);
    f_.EditSpinKey2KeyDelay->setGeometry(128, 29, 54, 19);
    f_.cxLabel3 = merken(label("cxLabel3", "Key down Key up:", f_.cxGroupBox12), A::Label);
    f_.cxLabel3->setGeometry(9, 12, 110, 17);
    f_.cxLabel4 = merken(label("cxLabel4", "Key > Key:", f_.cxGroupBox12), A::Label);
    f_.cxLabel4->setGeometry(9, 30, 110, 17);

    // The callback holds the form's pointer because the builder no longer exists when data
    // arrives. The form deletes the listener first in its destructor, so no call reaches a form
    // whose controls are already gone.
    f_.IdUDPServer1 = merken(new UdpEmpfaenger(
                                 [f = &f_](const QByteArray& daten) {
                                     // A call moves the rotation on, also when it ends in an error.
                                     const auto danach =
                                         qScopeGuard([f] { f->naechstenSlotZeigen(); });
                                     f->IdUDPServer1UDPRead(daten);
                                 },
                                 &f_),
                             A::UdpServer);
    f_.IdUDPServer1->setObjectName(QStringLiteral("IdUDPServer1"));
    f_.IdUDPServer1->beiStockung = [f = &f_] {
        LogZeile(f->cxMemo1, QStringLiteral("UDP Empfang stockte, wieder aufgenommen"), true);
    };
    r_.back().name = f_.IdUDPServer1->objectName();

    // Created without merken(), so it is missing from the returned list, and the loop in
    // TForm1::handlerVerbinden that goes through that list connects nothing to it.
    f_.Check_FensterVorholen =
        new CheckBox(QStringLiteral("Check_FensterVorholen"), "Fenster nach vorn holen", flaeche);
    f_.Check_FensterVorholen->setGeometry(735, 8, 165, 21);
    f_.Check_FensterVorholen->setChecked(true);

    // Every status box starts red.
    for (CheckBox* box : {f_.Check_Automatik, f_.Check_RufnummernSperren, f_.Check_PortAktiv})
        box->setzeStatusFarbe(TForm1::Rot);
    for (const WhatsappSlot& s : f_.whatsapp)
        s.aktiv->setzeStatusFarbe(TForm1::Rot);

    // Not one of the window's designed controls: it lives in the log's bottom strip.
    f_.Label_VerpassterAnruf = new QLabel(&f_);
    f_.Label_VerpassterAnruf->setObjectName(QStringLiteral("Label_VerpassterAnruf"));
    // The window's style sheet sets the text colour; the label's own one wins over it.
    f_.Label_VerpassterAnruf->setStyleSheet(QStringLiteral("color: %1;").arg(TForm1::Rot.name()));
    // Its position comes from TForm1::resizeEvent, which uses this label without a null check; it
    // must therefore exist before the form first calls that method, right after the build.
    f_.Label_VerpassterAnruf->hide();

    // In the top row's free end, right-aligned with the group below it; it scrolls with the
    // controls, so that no window size cuts it off.
    f_.Btn_Ueber = knopf("Btn_Ueber", "Über…", flaeche);
    f_.Btn_Ueber->setGeometry(982, 8, 75, 21);
    // Takes focus neither by Tab nor by click, so the control being worked on keeps it.
    f_.Btn_Ueber->setFocusPolicy(Qt::NoFocus);
    QObject::connect(f_.Btn_Ueber, &QPushButton::clicked, &f_, [f = &f_] {
        QString ordner;
        try {
            // If the folder cannot be determined, the error is caught here and its text takes the
            // folder's place, so the dialog still opens.
            ordner = f->SpeicherPfad();
        } catch (const std::exception& e) {
            ordner = QString::fromLocal8Bit(e.what());
        }
        UeberFernwerkZeigen(f, ordner);
    });
    // r_ is a member, so a plain return would copy it; the move leaves this object without its
    // list.
    return std::move(r_);
}

// Builds slot n, counted from 1, while the arrays count from 0. For n = 2 it fills whatsapp[1],
// names the table Tabelle_WA2 and its first button Btn_TabelleWA2Click, and places cxGroupBox1 at
// 151. cxGroupBox10 must already exist as the parent.
void Bau::slotErstellen(int n) {
    WhatsappSlot& s = f_.whatsapp[n - 1];
    const QString wa = QStringLiteral("Tabelle_WA%1").arg(n);
    const QString btn = QStringLiteral("Btn_TabelleWA%1").arg(n);

    s.gruppe =
        merken(gruppe(SlotGruppen[n - 1], QStringLiteral(" Whatsapp %1 ").arg(n), f_.cxGroupBox10),
               A::Gruppe);
    s.gruppe->setGeometry(SlotLinks[n - 1], 16, 142, 254);
    s.gruppe->setBackgroundRole(QPalette::Window); // the role its highlight colours

    // The order of the column names fixes the indexes used below: 0 is the command, 1 is X, 2 is
    // Y, for the column fields as well as for the widths.
    s.tabelle =
        new Tabelle(wa, {wa + "_Befehl", wa + "_X", wa + "_Y"},
                    {QStringLiteral("Befehl"), QStringLiteral("X:"), QStringLiteral("Y:")}, &f_);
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
    // Sits in the upper button row to the right of Paste but is created last, and so comes last
    // among the slot's entries in the list.
    s.warten = merken(knopf(btn + "Warten", "Warten", s.gruppe), A::Button);
    s.warten->setGeometry(91, 174, 45, 25);
}

} // namespace

std::vector<Steuerelement> SteuerelementeBauen(TForm1& form) {
    return Bau(form).bauen();
}

} // namespace fernwerk
