#include "platform/fake/FakeDesktop.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace fernwerk {

namespace {
QString hex(uint32_t v) {
    return QStringLiteral("0x%1").arg(v, 2, 16, QLatin1Char('0'));
}
} // namespace

QStringList FakeDesktop::aufrufeOhneWarten() const {
    QStringList ohne;
    for (const QString& a : aufrufe)
        if (a != u"GetTickCount" && a != u"ProcessMessages" && !a.startsWith(u"SleepEx") &&
            !a.startsWith(u"MsgWait"))
            ohne.append(a);
    return ohne;
}

void FakeDesktop::hotkeyDruecken(uint32_t id) {
    for (const auto& r : hotkeys)
        if (static_cast<uint32_t>(r.id) == id && hotkeyHandler_) {
            hotkeyHandler_(id);
            return;
        }
}

void FakeDesktop::deaktivieren() {
    if (deaktivierung_)
        deaktivierung_();
}

Punkt FakeDesktop::GetCursorPos() {
    aufrufe.append(QStringLiteral("GetCursorPos"));
    return zeiger;
}

void FakeDesktop::SetCursorPos(int32_t x, int32_t y) {
    aufrufe.append(QStringLiteral("SetCursorPos(%1,%2)").arg(x).arg(y));
    zeiger = {x, y};
}

namespace {
void eingabeNehmen(int& bisFehler) {
    if (bisFehler == 0)
        throw EingabeFehler("refused by the test");
    if (bisFehler > 0)
        --bisFehler;
}
} // namespace

void FakeDesktop::mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data,
                              uintptr_t extra) {
    eingabeNehmen(eingabenBisFehler);
    aufrufe.append(QStringLiteral("mouse_event(%1,%2,%3,%4,%5)")
                       .arg(hex(flags))
                       .arg(dx)
                       .arg(dy)
                       .arg(data)
                       .arg(extra));
}

// A US-layout-like answer: digits and capital letters are their own virtual keys, lower-case
// letters map to the capital key, '+' needs Shift on the '=' key (VK_OEM_PLUS); '€' is AltGr
// (Ctrl+Alt) and 'E', as on a German layout.
int16_t FakeDesktop::VkKeyScanW(char16_t c) {
    aufrufe.append(QStringLiteral("VkKeyScanW(%1)").arg(QChar(c)));
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return static_cast<int16_t>(c | (c >= u'A' ? 0x100 : 0));
    if (c >= u'a' && c <= u'z')
        return static_cast<int16_t>(c - u'a' + u'A');
    if (c == u'+')
        return 0x1BB;
    if (c == u'=')
        return 0xBB;
    if (c == u'€')
        return 0x645;
    return -1;
}

// Scan codes of the fake: the low byte of the key plus one, 0 for "no key".
uint32_t FakeDesktop::MapVirtualKeyW(uint32_t code, uint32_t mapType) {
    aufrufe.append(QStringLiteral("MapVirtualKeyW(%1,%2)").arg(hex(code)).arg(mapType));
    if (mapType != MAPVK_VK_TO_VSC || code > 0xFFFF)
        return 0;
    return ((code & 0xFF) + 1) & 0xFF;
}

void FakeDesktop::TypingBegins() {
    if (tippfolgeTiefe++ == 0)
        ++tippfolgen;
}

void FakeDesktop::TypingEnds() {
    --tippfolgeTiefe;
}

void FakeDesktop::keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) {
    eingabeNehmen(eingabenBisFehler);
    if (tippfolgeTiefe == 0)
        ++tastenOhneTippfolge;
    aufrufe.append(QStringLiteral("keybd_event(%1,%2,%3,%4)")
                       .arg(hex(vk))
                       .arg(hex(scan))
                       .arg(flags)
                       .arg(extra));
}

int16_t FakeDesktop::GetKeyState(int vk) {
    aufrufe.append(QStringLiteral("GetKeyState(%1)").arg(hex(static_cast<uint32_t>(vk))));
    return gedrueckteTasten.contains(vk) ? static_cast<int16_t>(0x8000) : 0;
}

uint32_t FakeDesktop::GetTickCount() {
    aufrufe.append(QStringLiteral("GetTickCount"));
    return tick;
}

void FakeDesktop::SleepEx(uint32_t milliseconds, bool alertable) {
    aufrufe.append(QStringLiteral("SleepEx(%1,%2)").arg(milliseconds).arg(alertable ? 1 : 0));
    tick += tickProSleep;
}

void FakeDesktop::MsgWaitForMultipleObjectsEx(uint32_t milliseconds) {
    aufrufe.append(QStringLiteral("MsgWait(%1)").arg(milliseconds));
    tick += tickProSleep;
}

void FakeDesktop::ProcessMessages() {
    aufrufe.append(QStringLiteral("ProcessMessages"));
    if (!einmalig_.empty()) {
        auto aktion = std::move(einmalig_.front());
        einmalig_.pop_front();
        aktion();
    }
    if (beiJedemPumpen)
        beiJedemPumpen();
    QCoreApplication::processEvents();
}

uint16_t FakeDesktop::GlobalAddAtomW(const QString& text) {
    aufrufe.append(QStringLiteral("GlobalAddAtomW(%1)").arg(text));
    return atomeErschoepft ? 0 : atome_.hinzufuegen(text);
}

bool FakeDesktop::RegisterHotKey(WindowHandle window, int id, uint32_t modifiers, uint32_t vk) {
    aufrufe.append(QStringLiteral("RegisterHotKey(%1,%2,%3)")
                       .arg(hex(static_cast<uint32_t>(id)))
                       .arg(modifiers)
                       .arg(hex(vk)));
    if (hotkeyBelegt)
        return false;
    hotkeys.push_back({window, id, modifiers, vk});
    return true;
}

bool FakeDesktop::UnregisterHotKey(WindowHandle, int id) {
    aufrufe.append(QStringLiteral("UnregisterHotKey(%1)").arg(hex(static_cast<uint32_t>(id))));
    const auto it = std::find_if(hotkeys.begin(), hotkeys.end(),
                                 [id](const Registrierung& r) { return r.id == id; });
    if (it == hotkeys.end())
        return false;
    hotkeys.erase(it);
    return true;
}

void FakeDesktop::setHotkeyHandler(std::function<void(uint32_t)> handler) {
    hotkeyHandler_ = std::move(handler);
}

void FakeDesktop::setDeactivationHandler(std::function<void()> handler) {
    deaktivierung_ = std::move(handler);
}

bool FakeDesktop::SetForegroundWindow(WindowHandle) {
    aufrufe.append(QStringLiteral("SetForegroundWindow"));
    return true;
}

bool FakeDesktop::SwitchToThisWindow(WindowHandle window) {
    aufrufe.append(QStringLiteral("SwitchToThisWindow(%1)").arg(window));
    if (nachVornVerweigert)
        return true;
    for (int i = 1; i < nachVornNachPumpen; ++i)
        beimPumpen([] {});
    if (nachVornNachPumpen <= 0)
        nachVornHolen(window);
    else
        beimPumpen([this, window] { nachVornHolen(window); });
    return true;
}

void FakeDesktop::nachVornHolen(WindowHandle window) {
    const auto f = std::find_if(fensterStapel.begin(), fensterStapel.end(),
                                [&](const Fenster& f) { return f.info.fenster == window; });
    if (f == fensterStapel.end())
        return;
    Fenster oben = *f;
    oben.minimiert = oben.andererDesktop = false;
    fensterStapel.erase(f);
    fensterStapel.push_back(oben);
}

namespace {
FensterLage lageVon(const FakeDesktop::Fenster& f) {
    return {f.info, {f.x, f.y, f.breite, f.hoehe}, f.minimiert, f.andererDesktop};
}
} // namespace

std::vector<FensterLage> FakeDesktop::EnumWindows() {
    abfragen.append(QStringLiteral("EnumWindows"));
    std::vector<FensterLage> liste;
    for (auto f = fensterStapel.rbegin(); f != fensterStapel.rend(); ++f)
        liste.push_back(lageVon(*f));
    return liste;
}

std::optional<FensterLage> FakeDesktop::GetWindowPlacement(WindowHandle window) {
    abfragen.append(QStringLiteral("GetWindowPlacement(%1)").arg(window));
    for (const Fenster& f : fensterStapel)
        if (f.info.fenster == window)
            return lageVon(f);
    return std::nullopt;
}

FensterInfo FakeDesktop::WindowFromPoint(Punkt p) {
    abfragen.append(QStringLiteral("WindowFromPoint(%1,%2)").arg(p.x).arg(p.y));
    for (auto f = fensterStapel.rbegin(); f != fensterStapel.rend(); ++f)
        if (!f->minimiert && !f->andererDesktop && p.x >= f->x && p.x < f->x + f->breite &&
            p.y >= f->y && p.y < f->y + f->hoehe)
            return f->info;
    return unbedeckt;
}

FensterInfo FakeDesktop::GetForegroundWindow() {
    abfragen.append(QStringLiteral("GetForegroundWindow"));
    return fokus;
}

EingabeZustand FakeDesktop::Benutzereingabe() {
    abfragen.append(QStringLiteral("Benutzereingabe"));
    return eingabe ? eingabe() : EingabeZustand{};
}

QString FakeDesktop::ApplicationDataFolder() {
    return anwendungsDaten;
}

void FakeDesktop::SetClipboardText(const QString& text) {
    aufrufe.append(QStringLiteral("SetClipboardText(%1)").arg(text));
    if (zwischenablageFehler)
        throw std::runtime_error("Clipboard cannot be opened");
    zwischenablage = text;
}

} // namespace fernwerk
