// The window's controls as the settings see them, and the tables a restore that stopped early
// leaves locked. What is kept and how lies in the settings' own unit.
#include "fenster/TForm1.h"

#include "einstellungen/Speicherstand.h"
#include "fenster/Tools.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace fernwerk {

// Each check box, spin box and line edit in reihenfolge_ becomes a field of name, kind, getter and
// setter; an entry of another kind is skipped. The getters and setters hold raw pointers to the
// controls and to the window, so the result may be used only while these live.
std::unique_ptr<Speicherstand> TForm1::speicherstandBinden() {
    Speicherbindung b;
    for (const Steuerelement& s : reihenfolge_) {
        using Art = Einstellungsfeld::Art;
        // The cast is unchecked: art alone decides it, so an entry's art must match its object's
        // class.
        if (s.art == Steuerelement::Art::CheckBox) {
            auto* box = static_cast<CheckBox*>(s.objekt);
            // A box with tag 100 hands over an empty function instead of its text getter; calling
            // an empty std::function throws, so it has to be tested first.
            b.felder.push_back(
                {s.name, Art::Schalter, [box] { return box->isChecked(); },
                 [box](const QVariant& v) { box->setzeStatus(v.toBool()); },
                 box->tag == 100 ? std::function<QString()>() : [box] { return box->text(); }});
        } else if (s.art == Steuerelement::Art::SpinEdit) {
            auto* feld = static_cast<QSpinBox*>(s.objekt);
            // cxSpinEdit1 holds the port the UDP listener is opened on, hence its own kind.
            b.felder.push_back({s.name,
                                feld == cxSpinEdit1 ? Art::Port : Art::Zahl,
                                [feld] { return feld->value(); },
                                [feld](const QVariant& v) { feld->setValue(v.toInt()); },
                                {}});
        } else if (s.art == Steuerelement::Art::TextEdit) {
            auto* feld = static_cast<QLineEdit*>(s.objekt);
            b.felder.push_back({s.name,
                                Art::Text,
                                [feld] { return feld->text(); },
                                [feld](const QVariant& v) { feld->setText(v.toString()); },
                                {}});
        }
    }
    b.vorholen = {QStringLiteral("Check_FensterVorholen"),
                  Einstellungsfeld::Art::Schalter,
                  [this] { return Check_FensterVorholen->isChecked(); },
                  [this](const QVariant& v) { Check_FensterVorholen->setChecked(v.toBool()); },
                  {}};
    // x() and y() include the window frame, width() and height() do not. The setters below match:
    // move() places the frame, resize() sets the inside.
    b.lage = [this] { return QRect(x(), y(), width(), height()); };
    b.hoeheSetzen = [this](int h) { setzeHoehe(h); };
    b.obenSetzen = [this](int oben) { move(x(), oben); };
    b.linksSetzen = [this](int links) { move(links, y()); };
    b.tabellen = alleTabellen();
    // Slots count from 1, the array from 0: slot 1 lies in schritte[0].
    for (int slot = 1; slot <= SlotAnzahl; ++slot)
        b.schritte[static_cast<size_t>(slot - 1)] = schrittTabelle(slot);
    b.klickAnwendungen = &klickAnwendungen;
    b.zeilenOhnePunkt = [this] { return aufnahmen_.zeilenOhnePunkt(); };
    b.log = [this](const QString& zeile) { LogZeile(cxMemo1, zeile, true); };
    return std::make_unique<Speicherstand>(std::move(b));
}

QString TForm1::SpeicherPfad() {
    return Speicherstand::Ordner(desktop_.dataFolder());
}

// The path goes in as a function, so laden decides when the folder is worked out; speichern gets
// the finished path.
void TForm1::EinstellungenLaden() {
    speicherstand_->laden([this] { return SpeicherPfad(); });
}

void TForm1::EinstellungenSpeichern() {
    speicherstand_->speichern(SpeicherPfad());
}

// The tables a restore that stopped early did not reach hold nothing of their files and would not
// be saved: they cannot be edited.
void TForm1::startAbbruchZeigen() {
    // Index 0 is the block list and slot i + 1 of the window lies at i + 1, so whatsapp[0] has
    // titel[1]. The result in gesperrt is read by the same index.
    std::array<QString, SlotAnzahl + 1> titel{QStringLiteral("Rufnummern Sperre")};
    for (size_t i = 0; i < whatsapp.size(); ++i)
        titel[i + 1] = whatsapp[i].gruppe->title().trimmed();
    const auto gesperrt = speicherstand_->abbruchFesthalten(titel);
    if (!gesperrt)
        return;
    if ((*gesperrt)[0]) {
        Tabelle_SperrlisteAnsicht->setEnabled(false);
        Btn_RufnummernSperreClear->setEnabled(false);
    }
    // A locked slot loses its step table and its four buttons together, since the buttons change
    // the table too.
    for (size_t i = 0; i < whatsapp.size(); ++i) {
        const WhatsappSlot& s = whatsapp[i];
        if ((*gesperrt)[i + 1])
            for (QWidget* w :
                 std::initializer_list<QWidget*>{s.ansicht, s.click, s.paste, s.warten, s.loeschen})
                w->setEnabled(false);
    }
}

// Only the height varies; the width returns to DesignBreite with every call.
void TForm1::setzeHoehe(int hoehe) {
    resize(DesignBreite, hoehe);
}

} // namespace fernwerk
