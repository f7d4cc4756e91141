// Handling a call datagram: number out of the datagram, log, clipboard, block list, slot
// rotation and the replay of the chosen slot's steps as clicks, typing and waits.
#include "app/TForm1.h"

#include "app/Tools.h"
#include "automation/Feldzerlegung.h"
#include "automation/Rotation.h"
#include "automation/Rufnummer.h"
#include "automation/Warten.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <optional>

namespace fernwerk {

void TForm1::IdUDPServer1UDPRead(const QByteArray& daten) {
    const QString text = DecodeUsAscii(daten);
    LogZeile(cxMemo1, QStringLiteral("UDP: ") + SteuerzeichenSichtbar(text), true);
    const QStringList felder = FelderZerlegen(text);
    if (felder.size() < 7)
        return;
    const std::optional<QString> nummer = RufnummerNormalisieren(
        felder[6], Check_VorneAnstellen->isChecked(), EditText_RufnummernPrafix->text());
    if (!nummer)
        return;
    LogZeile(cxMemo1, QStringLiteral("Rufnummer: ") + *nummer, true);
    desktop_.SetClipboardText(*nummer);
    if (!Check_Automatik->isChecked())
        return;
    if (RufnummernSperre(*nummer))
        return;
    const int32_t slot = FindeNachstesWA();
    if (slot == 0)
        return;
    schritteAbspielen(slot, *nummer);
}

// The row count is fixed when the replay starts; each row is fetched by its position when its
// turn comes, so rows changed during a wait count from then on, and rows deleted meanwhile end
// the replay. A replay that ends early says so in the log: otherwise the call would read as
// typed while nothing reached the messenger.
void TForm1::schritteAbspielen(int slot, const QString& nummer) {
    const WhatsappSlot& s = whatsapp[slot - 1];
    const int anzahl = s.tabelle->anzahlZeilen();
    for (int position = 0; position < anzahl; ++position) {
        auto abbrechen = [&](const QString& grund) {
            LogZeile(cxMemo1,
                     QStringLiteral("Whatsapp %1: Schritt %2 abgebrochen, %3")
                         .arg(slot)
                         .arg(position + 1)
                         .arg(grund),
                     true);
        };
        const ZeilenHandle zeile = s.tabelle->zeile(position);
        if (!zeile.isValid())
            return abbrechen(QStringLiteral("Zeile gelöscht"));
        const QString befehl = ZelleText(zeile, s.befehl);
        const auto zahl = [&](Spalte spalte, const QString& name) -> std::optional<int32_t> {
            try {
                return ZelleZahl(zeile, spalte);
            } catch (const KonvertierungsFehler&) {
                abbrechen(name + QStringLiteral(" ist keine Zahl"));
                return std::nullopt;
            }
        };
        if (befehl == u"Click") {
            const std::optional<int32_t> x = zahl(s.x, QStringLiteral("X"));
            if (!x)
                return;
            const std::optional<int32_t> y = zahl(s.y, QStringLiteral("Y"));
            if (!y)
                return;
            // A click there would operate the window's own controls (a Click button would
            // start a recording in the middle of the call).
            if (PunktAufFenster({*x, *y}))
                return abbrechen(QStringLiteral("Punkt liegt auf dem Fernwerk-Fenster"));
            Mausclick(*x, *y);
        } else if (befehl == u"Paste") {
            LogZeile(cxMemo1, QStringLiteral("Nummer: ") + nummer + QStringLiteral(" eingefügt."),
                     Check_DebugNachrichten->isChecked());
            NummerTippen(nummer);
        } else if (befehl == u"Warten") {
            const std::optional<int32_t> ms = zahl(s.x, QStringLiteral("X"));
            if (!ms)
                return;
            WarteMsVorzeichen(desktop_, *ms);
        }
    }
}

bool TForm1::RufnummernSperre(const QString& nummer) {
    if (!Check_RufnummernSperren->isChecked())
        return false;
    if (ZeileSuchen(*Tabelle_Sperrliste, Tabelle_SperrlisteTelefonnummer.index, nummer).isValid()) {
        LogZeile(cxMemo1, QStringLiteral("Rufnummer") + nummer + QStringLiteral(" gesperrt."),
                 true);
        return true;
    }
    const ZeilenHandle neu = Tabelle_Sperrliste->anhaengen();
    ZelleSetzen(neu, Tabelle_SperrlisteTelefonnummer, nummer);
    Tabelle_SperrlisteAnsicht->inSichtBringen(neu);
    return false;
}

int32_t TForm1::FindeNachstesWA() {
    std::array<bool, 6> aktiv{};
    for (int i = 0; i < 6; ++i)
        aktiv[i] = whatsapp[i].aktiv->isChecked();
    const int32_t slot = FindeNachstenSlot(aktiv, AktivesWhatsapp);
    if (slot == 0)
        LogZeile(cxMemo1, QStringLiteral("Kein Whatsapp Aktiv"), true);
    else
        LogZeile(cxMemo1, QStringLiteral("Aktives Whatsapp: ") + QString::number(slot), true);
    return slot;
}

// One uninterrupted click: nothing between these calls processes events.
void TForm1::Mausclick(int32_t x, int32_t y) {
    const Punkt vorher = desktop_.GetCursorPos();
    desktop_.SetCursorPos(x, y);
    desktop_.mouse_event(MOUSEEVENTF_LEFTDOWN_ABSOLUTE, 0, 0, 0, 0);
    desktop_.SetCursorPos(x, y);
    desktop_.mouse_event(MOUSEEVENTF_LEFTUP_ABSOLUTE, 0, 0, 0, 0);
    desktop_.SetCursorPos(vorher.x, vorher.y);
}

// Every character is typed as its bare key: no Shift is pressed for it. The delays and the
// debug switch are read anew for every key, so changes during typing apply from the next key.
void TForm1::NummerTippen(const QString& nummer) {
    auto taste = [this](QChar c) {
        const int16_t vk = desktop_.VkKeyScanW(c.unicode());
        const uint32_t scan = desktop_.MapVirtualKeyW(
            static_cast<uint32_t>(static_cast<int32_t>(vk)), MAPVK_VK_TO_VSC);
        return std::pair{static_cast<uint8_t>(vk & 0xFF), static_cast<uint8_t>(scan & 0xFF)};
    };
    for (const QChar c : nummer) {
        auto [vk, scan] = taste(c);
        desktop_.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
        LogZeile(cxMemo1, QStringLiteral("Taste ") + c + QStringLiteral(" gedrückt."),
                 Check_DebugNachrichten->isChecked());
        WarteMsVorzeichen(desktop_, EditSpinKeyDownKeyUpDelay->value());
        std::tie(vk, scan) = taste(c);
        desktop_.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        WarteMsVorzeichen(desktop_, EditSpinKey2KeyDelay->value());
    }
}

} // namespace fernwerk
