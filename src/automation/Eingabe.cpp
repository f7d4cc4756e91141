#include "automation/Eingabe.h"

#include "automation/Warten.h"

#include <utility>

namespace fernwerk {

// Nothing between these calls processes events.
void Mausclick(Desktop& desktop, int32_t x, int32_t y) {
    const Punkt vorher = desktop.GetCursorPos();
    desktop.SetCursorPos(x, y);
    desktop.mouse_event(MOUSEEVENTF_LEFTDOWN_ABSOLUTE, 0, 0, 0, 0);
    desktop.SetCursorPos(x, y);
    desktop.mouse_event(MOUSEEVENTF_LEFTUP_ABSOLUTE, 0, 0, 0, 0);
    desktop.SetCursorPos(vorher.x, vorher.y);
}

void NummerTippen(Desktop& desktop, const QString& nummer, const Tippverzoegerung& verzoegerung,
                  const AbspielProtokoll& protokoll) {
    auto taste = [&desktop](QChar c) {
        const int16_t vk = desktop.VkKeyScanW(c.unicode());
        const uint32_t scan = desktop.MapVirtualKeyW(
            static_cast<uint32_t>(static_cast<int32_t>(vk)), MAPVK_VK_TO_VSC);
        return std::pair{static_cast<uint8_t>(vk & 0xFF), static_cast<uint8_t>(scan & 0xFF)};
    };
    for (const QChar c : nummer) {
        auto [vk, scan] = taste(c);
        desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
        protokoll.debug(QStringLiteral("Taste ") + c + QStringLiteral(" gedrückt."));
        WarteMsVorzeichen(desktop, verzoegerung.druck());
        std::tie(vk, scan) = taste(c);
        desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        WarteMsVorzeichen(desktop, verzoegerung.abstand());
    }
}

void TasteTippen(Desktop& desktop, uint8_t vk, const Tippverzoegerung& verzoegerung) {
    const auto scan = static_cast<uint8_t>(desktop.MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF);
    desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY, 0);
    WarteMsVorzeichen(desktop, verzoegerung.druck());
    desktop.keybd_event(vk, scan, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    WarteMsVorzeichen(desktop, verzoegerung.abstand());
}

} // namespace fernwerk
