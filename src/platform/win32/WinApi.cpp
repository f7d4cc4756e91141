#include "platform/win32/WinApi.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlobj.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace fernwerk::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

namespace {

HWND hwnd(uintptr_t handle) {
    return reinterpret_cast<HWND>(handle);
}

const wchar_t* wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The keypad's operator keys type the same character on every layout and whatever the Num Lock
// state, with no Shift.
constexpr UINT KeypadKeys[] = {VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DIVIDE};

constexpr wchar_t ClipboardOwnerClass[] = L"FernwerkZwischenablage";

// Window positions and the pointer in physical pixels, whatever DPI awareness the process was
// started with: per-monitor aware for the calling thread while the object lives. Systems before
// Windows 10 1607 lack the call; there the process's own awareness stays.
class PerMonitorAware {
public:
    PerMonitorAware() {
        using Set = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
        static const Set set = reinterpret_cast<Set>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
        set_ = set;
        if (set_)
            previous_ = set_(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    ~PerMonitorAware() {
        if (set_ && previous_)
            set_(previous_);
    }
    PerMonitorAware(const PerMonitorAware&) = delete;
    PerMonitorAware& operator=(const PerMonitorAware&) = delete;

private:
    DPI_AWARENESS_CONTEXT(WINAPI* set_)(DPI_AWARENESS_CONTEXT) = nullptr;
    DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

std::u16string u16(const wchar_t* text, size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// Menus, tooltips and drop-down lists are popup windows without a caption and without a sizing
// border, or tool windows; a main window drawn without the system's caption (Electron's, a
// browser's own title bar) keeps its sizing border and stays a normal one. A window that has an
// owner (a dialog box, a find bar, a settings window) is that owner's dialog.
WindowKind kindOf(HWND window) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if ((exStyle & WS_EX_TOOLWINDOW) ||
        ((style & WS_POPUP) && !caption && !(style & WS_THICKFRAME)))
        return WindowKind::Popup;
    if (::GetWindow(window, GW_OWNER))
        return WindowKind::Dialog;
    return WindowKind::Normal;
}

WindowFacts factsOf(HWND window) {
    WindowFacts facts;
    if (!window)
        return facts;
    facts.window = reinterpret_cast<uintptr_t>(window);
    std::array<wchar_t, 257> name{};
    const int classLength = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
    facts.className = u16(name.data(), classLength > 0 ? static_cast<size_t>(classLength) : 0);
    std::array<wchar_t, 512> title{};
    const int titleLength = ::GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
    facts.title = u16(title.data(), titleLength > 0 ? static_cast<size_t>(titleLength) : 0);
    facts.kind = kindOf(window);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    facts.processId = pid;
    if (const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        std::array<wchar_t, 1024> path{};
        DWORD length = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            const std::u16string full = u16(path.data(), length);
            const size_t slash = full.find_last_of(u"\\/");
            facts.exeName = slash == std::u16string::npos ? full : full.substr(slash + 1);
        }
        ::CloseHandle(process);
    }
    return facts;
}

} // namespace

WinApi::WinApi() = default;

WinApi::~WinApi() {
    if (clipboardOwner_)
        ::DestroyWindow(hwnd(clipboardOwner_));
}

Point WinApi::GetCursorPos() {
    const PerMonitorAware physical;
    POINT p{};
    if (!::GetCursorPos(&p))
        return {};
    return {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
}

bool WinApi::SetCursorPos(int32_t x, int32_t y) {
    const PerMonitorAware physical;
    return ::SetCursorPos(x, y) != FALSE;
}

namespace {
// The system takes injected input in on its own input thread after the call has returned, and
// stamps it with a tick count that advances in steps of up to 16 ms.
constexpr int64_t OwnInputTakenInMs = 50;
} // namespace

template <class Send> void WinApi::sendOwn(Send send) {
    const auto from = static_cast<int64_t>(::GetTickCount64());
    send();
    userInput_.eigeneGesendet(from, static_cast<int64_t>(::GetTickCount64()) + OwnInputTakenInMs);
}

void WinApi::mouse_event(uint32_t flags, int32_t dx, int32_t dy, uint32_t data, uintptr_t extra) {
    sendOwn(
        [&] { ::mouse_event(flags, static_cast<DWORD>(dx), static_cast<DWORD>(dy), data, extra); });
}

void WinApi::click(Point p) {
    const Point vorher = GetCursorPos();
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE, 0, 0, 0, 0);
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE, 0, 0, 0, 0);
    SetCursorPos(vorher.x, vorher.y);
}

int16_t WinApi::VkKeyScanW(char16_t c) {
    const SHORT key = ::VkKeyScanW(static_cast<WCHAR>(c));
    if (key == -1 || (key & 0xFF00) == 0)
        return key;
    for (UINT vk : KeypadKeys)
        if (::MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) == c)
            return static_cast<int16_t>(vk);
    return key;
}

uint32_t WinApi::MapVirtualKeyW(uint32_t code, uint32_t mapType) {
    return ::MapVirtualKeyW(code, mapType);
}

void WinApi::keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extra) {
    sendOwn([&] { ::keybd_event(vk, scan, flags, extra); });
}

int16_t WinApi::GetKeyState(int vk) {
    return ::GetKeyState(vk);
}

uint32_t WinApi::GetTickCount() {
    return ::GetTickCount();
}

void WinApi::SleepEx(uint32_t milliseconds, bool alertable) {
    ::SleepEx(milliseconds, alertable ? TRUE : FALSE);
}

// Without MWMO_INPUTAVAILABLE: a message the pump looked at and left in the queue would end every
// wait at once and the loop would poll.
void WinApi::MsgWaitForMultipleObjectsEx(uint32_t milliseconds) {
    if (milliseconds != 0)
        ::MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, 0);
}

uint16_t WinApi::GlobalAddAtomW(const std::u16string& text) {
    return ::GlobalAddAtomW(wide(text));
}

bool WinApi::RegisterHotKey(uintptr_t window, int id, uint32_t modifiers, uint32_t vk) {
    return ::RegisterHotKey(hwnd(window), id, modifiers, vk) != FALSE;
}

std::optional<uint32_t> WinApi::hotkeyId(const void* nativeMessage) {
    const auto* msg = static_cast<const MSG*>(nativeMessage);
    if (!msg || msg->message != WM_HOTKEY)
        return std::nullopt;
    return static_cast<uint32_t>(msg->wParam);
}

bool WinApi::SetForegroundWindow(uintptr_t window) {
    return ::SetForegroundWindow(hwnd(window)) != FALSE;
}

bool WinApi::SwitchToThisWindow(uintptr_t window) {
    const HWND w = hwnd(window);
    if (!::IsWindow(w))
        return false;
    if (::IsIconic(w))
        ::ShowWindow(w, SW_RESTORE);
    ::BringWindowToTop(w);
    ::SetForegroundWindow(w);
    return ::GetForegroundWindow() == w;
}

namespace {

// Windows 8 and later hide the windows of other virtual desktops by cloaking them; Wine and older
// systems have no such attribute, and nothing is cloaked there.
bool cloaked(HWND window) {
    using Get = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    static const Get get = [] {
        const HMODULE dwm = ::LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<Get>(
                         reinterpret_cast<void*>(::GetProcAddress(dwm, "DwmGetWindowAttribute")))
                   : nullptr;
    }();
    constexpr DWORD DwmwaCloaked = 14;
    DWORD value = 0;
    return get && SUCCEEDED(get(window, DwmwaCloaked, &value, sizeof value)) && value != 0;
}

std::optional<WindowPlace> placeOfWindow(HWND window) {
    if (!::IsWindow(window))
        return std::nullopt;
    WindowPlace place;
    place.facts = factsOf(window);
    place.iconic = ::IsIconic(window) != FALSE;
    place.cloaked = cloaked(window);
    RECT client{};
    POINT origin{0, 0};
    if (!::GetClientRect(window, &client) || !::ClientToScreen(window, &origin))
        return std::nullopt;
    place.x = origin.x;
    place.y = origin.y;
    place.width = client.right - client.left;
    place.height = client.bottom - client.top;
    return place;
}

BOOL CALLBACK collectWindow(HWND window, LPARAM list) {
    if (::IsWindowVisible(window))
        if (auto place = placeOfWindow(window))
            reinterpret_cast<std::vector<WindowPlace>*>(list)->push_back(std::move(*place));
    return TRUE;
}

} // namespace

std::vector<WindowPlace> WinApi::EnumWindows() {
    const PerMonitorAware physical;
    std::vector<WindowPlace> places;
    ::EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&places));
    return places;
}

std::optional<WindowPlace> WinApi::placeOf(uintptr_t window) {
    const PerMonitorAware physical;
    return placeOfWindow(hwnd(window));
}

WindowFacts WinApi::WindowFromPoint(Point p) {
    const PerMonitorAware physical;
    const HWND under = ::WindowFromPoint(POINT{p.x, p.y});
    return factsOf(under ? ::GetAncestor(under, GA_ROOT) : nullptr);
}

WindowFacts WinApi::GetForegroundWindow() {
    return factsOf(::GetForegroundWindow());
}

// The last input's tick count wraps with GetTickCount's; the difference to now does not. A key is
// named by the character it types unshifted, else by the layout's name for it.
InputState WinApi::inputState() {
    InputState state;
    LASTINPUTINFO last{};
    last.cbSize = sizeof last;
    const auto now = static_cast<int64_t>(::GetTickCount64());
    if (::GetLastInputInfo(&last)) {
        const int64_t at = now - static_cast<DWORD>(static_cast<DWORD>(now) - last.dwTime);
        userInput_.desktopMeldet(at, at);
        state.msSinceUserInput = userInput_.msSeit(now);
    }
    constexpr int buttons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
    for (int vk : buttons)
        if (::GetAsyncKeyState(vk) & 0x8000)
            state.button = true;
    for (int vk = 0x08; vk < 0xFF && state.key.empty(); ++vk) {
        if (!(::GetAsyncKeyState(vk) & 0x8000))
            continue;
        const UINT character = ::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR) & 0x7FFF;
        if (character > L' ') {
            wchar_t c = static_cast<wchar_t>(character); // letters map to their capitals
            ::CharLowerBuffW(&c, 1);
            state.key.assign(1, static_cast<char16_t>(c));
            continue;
        }
        const UINT scan = ::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
        std::array<wchar_t, 64> name{};
        const int length = ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name.data(),
                                             static_cast<int>(name.size()));
        if (length > 0) {
            state.key = u16(name.data(), static_cast<size_t>(length));
        } else {
            // A key without a name is named by its code. Built a character at a time: GCC 12's
            // optimiser warns falsely about the overlap of a string concatenation here.
            state.key.push_back(u'#');
            for (const char ziffer : std::to_string(vk))
                state.key.push_back(static_cast<char16_t>(ziffer));
        }
    }
    return state;
}

std::u16string WinApi::CommonAppDataFolder() {
    std::array<wchar_t, MAX_PATH + 1> path{};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT,
                                  path.data())))
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(path.data()));
}

// Opened without an owner, the clipboard would be emptied to no owner, and the system may then
// refuse the data; a hidden message-only window of the calling thread owns it instead.
uintptr_t WinApi::clipboardOwner() {
    if (clipboardOwner_)
        return clipboardOwner_;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = ClipboardOwnerClass;
    ::RegisterClassExW(&windowClass); // fails harmlessly when registered by an earlier instance
    const HWND owner = ::CreateWindowExW(0, ClipboardOwnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, instance, nullptr);
    clipboardOwner_ = reinterpret_cast<uintptr_t>(owner);
    return clipboardOwner_;
}

void WinApi::SetClipboardText(const std::u16string& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* content = memory ? ::GlobalLock(memory) : nullptr;
    if (!content) {
        if (memory)
            ::GlobalFree(memory);
        throw std::runtime_error("Kein Speicher für die Zwischenablage.");
    }
    std::memcpy(content, text.c_str(), bytes);
    ::GlobalUnlock(memory);

    if (!::OpenClipboard(hwnd(clipboardOwner()))) {
        ::GlobalFree(memory);
        throw std::runtime_error("Die Zwischenablage konnte nicht geöffnet werden.");
    }
    // Once SetClipboardData has taken the memory, it belongs to the system.
    const bool stored = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    if (!stored) {
        ::GlobalFree(memory);
        throw std::runtime_error("Die Zwischenablage konnte nicht beschrieben werden.");
    }
}

} // namespace fernwerk::win32
