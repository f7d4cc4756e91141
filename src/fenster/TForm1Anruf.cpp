// Handling a call datagram: number out of the datagram, log, clipboard, block list and slot
// rotation; then the chosen slot's replay.
#include "fenster/TForm1.h"

#include "automation/Abspieler.h"
#include "automation/Feldzerlegung.h"
#include "automation/Rotation.h"
#include "automation/Rufnummer.h"
#include "fenster/Tools.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTime>

#include <optional>

namespace fernwerk {

void TForm1::IdUDPServer1UDPRead(const QByteArray& daten) {
    // The call's click goes out before its log lines are laid out; they keep their times.
    cxMemo1->zurueckhalten();
    const auto protokolliert = qScopeGuard([this] { cxMemo1->freigeben(); });
    const QString text = DecodeUsAscii(daten);
    LogZeile(cxMemo1, QStringLiteral("UDP: ") + SteuerzeichenSichtbar(text), true);
    const QStringList felder = FelderZerlegen(text);
    if (felder.size() < 7) {
        // A caller name with a blank, unquoted, shifts the fields: say so rather than nothing.
        LogZeile(cxMemo1, QStringLiteral("Kein siebtes Feld im Datagramm: keine Rufnummer"), true);
        return;
    }
    const std::optional<QString> nummer = RufnummerNormalisieren(
        felder[6], Check_VorneAnstellen->isChecked(), EditText_RufnummernPrafix->text());
    if (!nummer)
        return;
    LogZeile(cxMemo1, QStringLiteral("Rufnummer: ") + *nummer, true);
    desktop_.setClipboardText(*nummer);
    if (!Check_Automatik->isChecked())
        return;
    if (RufnummernSperre(*nummer))
        return;
    // The number is on the clipboard; typing it would reach no window of this session.
    if (ohneEingabe_)
        return anrufVerpasst(*nummer, WaylandVerpasstGrund(*ohneEingabe_));
    const int32_t slot = FindeNachstesWA();
    if (slot == 0)
        return anrufVerpasst(*nummer, QStringLiteral("kein Whatsapp aktiv"));
    ++abspielTiefe_;
    const auto ende = qScopeGuard([this] { --abspielTiefe_; });
    const Abspielergebnis ergebnis = Abspieler(
                                         desktop_, schrittTabelle(slot), klickAnwendungen,
                                         [this](const FensterInfo& f) { return EigenesFenster(f); },
                                         tippVerzoegerung(), abspielProtokoll())
                                         .fensterVorholen(Check_FensterVorholen->isChecked())
                                         .abspielen(*nummer);
    // A table from before click points were recorded with their application learns them from a
    // call that reached its messenger: from then on another application there stops the call.
    for (const auto& [punkt, anwendung] : ergebnis.gelernt) {
        klickAnwendungen[punkt] = anwendung;
        LogZeile(cxMemo1,
                 QStringLiteral("Whatsapp %1: Klickpunkt %2,%3 gehört zu „%4“ (gemerkt)")
                     .arg(punkt.slot)
                     .arg(punkt.x)
                     .arg(punkt.y)
                     .arg(anwendung.anwendung),
                 true);
    }
    if (ergebnis.getipptIn) {
        SperrlisteErgaenzen(*nummer);
        verpasstAnzeigen({});
    } else if (ergebnis.abbruch) {
        anrufVerpasst(*nummer, *ergebnis.abbruch);
    }
}

// A call that was meant to be typed and was not: the user hears of it outside the window, which
// nobody watches, and the window keeps the mark until a call is typed again.
void TForm1::anrufVerpasst(const QString& nummer, const QString& grund) {
    verpasstAnzeigen(
        QStringLiteral("Verpasst %1: %2, %3")
            .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), nummer, grund));
    benachrichtigung(QStringLiteral("Fernwerk"),
                     QStringLiteral("Anruf %1 nicht eingetippt: %2. Die Nummer liegt in der "
                                    "Zwischenablage.")
                         .arg(nummer, grund));
}

void TForm1::verpasstAnzeigen(const QString& text) {
    Label_VerpassterAnruf->setText(text);
    Label_VerpassterAnruf->setToolTip(text);
    Label_VerpassterAnruf->setVisible(!text.isEmpty());
}

// The delays and the debug switch are read anew for every key, so changes during typing apply
// from the next key.
Tippverzoegerung TForm1::tippVerzoegerung() const {
    return {[this] { return static_cast<int64_t>(EditSpinKeyDownKeyUpDelay->value()); },
            [this] { return static_cast<int64_t>(EditSpinKey2KeyDelay->value()); }};
}

AbspielProtokoll TForm1::abspielProtokoll() {
    return {[this](const QString& zeile) { LogZeile(cxMemo1, zeile, true); },
            [this](const QString& zeile) {
                LogZeile(cxMemo1, zeile, Check_DebugNachrichten->isChecked());
            }};
}

SchrittTabelle TForm1::schrittTabelle(int slot) const {
    const WhatsappSlot& s = whatsapp[static_cast<size_t>(slot - 1)];
    return {slot, s.tabelle, s.befehl, s.x, s.y};
}

bool TForm1::RufnummernSperre(const QString& nummer) {
    if (!Check_RufnummernSperren->isChecked())
        return false;
    if (ZeileSuchen(*Tabelle_Sperrliste, Tabelle_SperrlisteTelefonnummer.index, nummer).isValid()) {
        LogZeile(cxMemo1, QStringLiteral("Rufnummer") + nummer + QStringLiteral(" gesperrt."),
                 true);
        return true;
    }
    return false;
}

// Only a number that reached the messenger is refused next time: a caller whose call was not
// typed must get through when they call again.
void TForm1::SperrlisteErgaenzen(const QString& nummer) {
    if (!Check_RufnummernSperren->isChecked() ||
        ZeileSuchen(*Tabelle_Sperrliste, Tabelle_SperrlisteTelefonnummer.index, nummer).isValid())
        return;
    const ZeilenHandle neu = Tabelle_Sperrliste->anhaengen();
    ZelleSetzen(neu, Tabelle_SperrlisteTelefonnummer, nummer);
    Tabelle_SperrlisteAnsicht->inSichtBringen(neu);
}

int32_t TForm1::FindeNachstesWA() {
    std::array<bool, SlotAnzahl> aktiv{};
    for (int i = 0; i < SlotAnzahl; ++i)
        aktiv[i] = whatsapp[i].aktiv->isChecked();
    const int32_t slot = FindeNachstenSlot(aktiv, AktivesWhatsapp);
    if (slot == 0)
        LogZeile(cxMemo1, QStringLiteral("Kein Whatsapp Aktiv"), true);
    else
        LogZeile(cxMemo1, QStringLiteral("Aktives Whatsapp: ") + QString::number(slot), true);
    return slot;
}

} // namespace fernwerk
