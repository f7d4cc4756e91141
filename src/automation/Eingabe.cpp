#include "automation/Eingabe.h"

#include "automation/Warten.h"

#include <iterator>
#include <tuple>

namespace fernwerk {

// Nothing between these calls processes events.
void Mausclick(Desktop& desktop, int32_t x, int32_t y) {
    desktop.ClickBegins();
    const Punkt vorher = desktop.GetCursorPos();
    desktop.SetCursorPos(x, y);
    desktop.mouse_event(MOUSEEVENTF_LEFTDOWN_ABSOLUTE, 0, 0, 0, 0);
    desktop.SetCursorPos(x, y);
    desktop.mouse_event(MOUSEEVENTF_LEFTUP_ABSOLUTE, 0, 0, 0, 0);
    desktop.SetCursorPos(vorher.x, vorher.y);
    desktop.ClickEnds();
}

namespace {

// The modifiers a shift state of VkKeyScanW asks for, in the order they are pressed; Ctrl and Alt
// together are AltGr on Windows.
constexpr struct {
    int bit;
    uint8_t vk;
} Umschalttasten[] = {{0x100, VK_SHIFT}, {0x200, VK_CONTROL}, {0x400, VK_MENU}};

// A modifier goes without the extended-key flag: with it, Alt would be the right Alt key, which
// is AltGr itself on many layouts.
void Umschalten(Desktop& desktop, int16_t ergebnis, bool druecken) {
    if (ergebnis == -1)
        return;
    auto umschalten = [&](uint8_t taste) {
        const auto scan =
            static_cast<uint8_t>(desktop.MapVirtualKeyW(taste, MAPVK_VK_TO_VSC) & 0xFF);
        desktop.keybd_event(taste, scan, druecken ? 0 : KEYEVENTF_KEYUP, 0);
    };
    if (druecken) {
        for (const auto& u : Umschalttasten)
            if (ergebnis & u.bit)
                umschalten(u.vk);
    } else {
        for (auto u = std::rbegin(Umschalttasten); u != std::rend(Umschalttasten); ++u)
            if (ergebnis & u->bit)
                umschalten(u->vk);
    }
}

} // namespace

namespace {

// One number's keys as one sequence for the desktop, also when typing ends early.
class Tippfolge {
public:
    explicit Tippfolge(Desktop& desktop) : desktop_(desktop) { desktop_.TypingBegins(); }
    ~Tippfolge() { desktop_.TypingEnds(); }
    Tippfolge(const Tippfolge&) = delete;
    Tippfolge& operator=(const Tippfolge&) = delete;

private:
    Desktop& desktop_;
};

} // namespace

void NummerTippen(Desktop& desktop, const QString& nummer, const Tippverzoegerung& verzoegerung,
                  const AbspielProtokoll& protokoll) {
    // The scan code is the key's alone: VkKeyScanW's whole result with a shift state names no key.
    auto taste = [&desktop](QChar c) {
        const int16_t vk = desktop.VkKeyScanW(c.unicode());
        const uint32_t scan =
            desktop.MapVirtualKeyW(static_cast<uint8_t>(vk & 0xFF), MAPVK_VK_TO_VSC);
        return std::tuple{vk, static_cast<uint8_t>(vk & 0xFF), static_cast<uint8_t>(scan & 0xFF)};
    };
    const Tippfolge folge(desktop);
    for (const QChar c : nummer) {
        auto [gedrueckt, vk, scan] = taste(c);
        Umschalten(desktop, gedrueckt, true);
        desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
        protokoll.debug(QStringLiteral("Taste ") + c + QStringLiteral(" gedrückt."));
        WarteMsVorzeichen(desktop, verzoegerung.druck());
        std::tie(std::ignore, vk, scan) = taste(c);
        desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        Umschalten(desktop, gedrueckt, false);
        WarteMsVorzeichen(desktop, verzoegerung.abstand());
    }
}

void TasteTippen(Desktop& desktop, uint8_t vk, const Tippverzoegerung& verzoegerung) {
    const auto scan = static_cast<uint8_t>(desktop.MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF);
    const Tippfolge folge(desktop);
    desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
    WarteMsVorzeichen(desktop, verzoegerung.druck());
    desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    WarteMsVorzeichen(desktop, verzoegerung.abstand());
}

} // namespace fernwerk
