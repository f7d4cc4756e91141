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
#include <QScopeGuard>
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

namespace {

// How a window is named in a log line: by its application, else by its title.
QString fensterName(const FensterInfo& f) {
    if (!f.anwendung.isEmpty())
        return u'„' + f.anwendung + u'“';
    if (!f.titel.isEmpty())
        return u'„' + f.titel + u'“';
    return f.fenster ? QStringLiteral("ein Fenster ohne Namen") : QStringLiteral("kein Fenster");
}

} // namespace

// The row count is fixed when the replay starts; each row is fetched by its position when its
// turn comes, so rows changed during a wait count from then on, and rows deleted meanwhile end
// the replay. A replay that ends early says so in the log: otherwise the call would read as
// typed while nothing reached the messenger. Before a click the application on top at the point
// must be the one recorded there, and before typing the keyboard focus must be neither this
// window nor another application than the one this replay clicked into: a caller's number never
// goes into the step tables or into an unrelated program. Keys or buttons the user holds would
// combine with the typed digits, so typing and the first click wait until they are released.
void TForm1::schritteAbspielen(int slot, const QString& nummer) {
    const WhatsappSlot& s = whatsapp[slot - 1];
    const int anzahl = s.tabelle->anzahlZeilen();
    ++abspielTiefe_;
    const auto ende = qScopeGuard([this] { --abspielTiefe_; });
    bool geklickt = false;
    std::optional<KlickAnwendung> klickAnwendung; // where this replay's last click went
    for (int position = 0; position < anzahl; ++position) {
        auto meldung = [&](const QString& was, const QString& grund) {
            LogZeile(cxMemo1,
                     QStringLiteral("Whatsapp %1: Schritt %2 %3, %4")
                         .arg(slot)
                         .arg(position + 1)
                         .arg(was, grund),
                     true);
        };
        auto abbrechen = [&](const QString& grund) {
            meldung(QStringLiteral("abgebrochen"), grund);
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
        // A click needs a point somebody chose: an unset or empty cell is no coordinate.
        const auto koordinate = [&](Spalte spalte, const QString& name) -> std::optional<int32_t> {
            if (ZelleText(zeile, spalte).isEmpty()) {
                abbrechen(name + QStringLiteral(" fehlt"));
                return std::nullopt;
            }
            return zahl(spalte, name);
        };
        if (befehl == u"Click") {
            const std::optional<int32_t> x = koordinate(s.x, QStringLiteral("X"));
            if (!x)
                return;
            const std::optional<int32_t> y = koordinate(s.y, QStringLiteral("Y"));
            if (!y)
                return;
            if (!geklickt && !eingabeFreiAbwarten())
                return abbrechen(QStringLiteral("Taste gehalten"));
            // A click there would operate the window's own controls (a Click button would
            // start a recording in the middle of the call).
            const FensterInfo unter = desktop_.WindowFromPoint({*x, *y});
            if (EigenesFenster(unter))
                return abbrechen(QStringLiteral("Punkt liegt auf dem Fernwerk-Fenster"));
            const auto erwartet = klickAnwendungen.find({slot, *x, *y});
            if (erwartet != klickAnwendungen.end() &&
                KlickAnwendung{unter.anwendung, unter.klasse} != erwartet->second)
                return abbrechen(QStringLiteral("unter %1,%2 liegt %3 statt „%4“")
                                     .arg(*x)
                                     .arg(*y)
                                     .arg(fensterName(unter), erwartet->second.anwendung));
            Mausclick(*x, *y);
            geklickt = true;
            klickAnwendung.reset();
            if (!unter.anwendung.isEmpty())
                klickAnwendung = KlickAnwendung{unter.anwendung, unter.klasse};
        } else if (befehl == u"Paste") {
            if (!eingabeFreiAbwarten())
                return abbrechen(QStringLiteral("Taste gehalten"));
            const FensterInfo fokus = fokusAbwarten(klickAnwendung);
            if (EigenesFenster(fokus))
                return abbrechen(QStringLiteral("Fokus liegt auf dem Fernwerk-Fenster"));
            if (klickAnwendung && fokus.anwendung != klickAnwendung->anwendung)
                return abbrechen(QStringLiteral("Fokus liegt auf ") +
                                 (fokus.fenster == 0      ? QStringLiteral("keinem Fenster")
                                  : fokus.titel.isEmpty() ? fensterName(fokus)
                                                          : u'„' + fokus.titel + u'“'));
            LogZeile(cxMemo1, QStringLiteral("Nummer: ") + nummer + QStringLiteral(" eingefügt."),
                     Check_DebugNachrichten->isChecked());
            NummerTippen(nummer);
        } else if (befehl == u"Warten") {
            const std::optional<int32_t> ms = zahl(s.x, QStringLiteral("X"));
            if (!ms)
                return;
            WarteMsVorzeichen(desktop_, *ms);
        } else {
            meldung(QStringLiteral("übersprungen"),
                    QStringLiteral("unbekannter Befehl „") + befehl + u'“');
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
