// The Windows end-to-end test's helper, a Win32 program of its own:
//   desk_target LOG X Y WIDTH HEIGHT   a window "Desk target" at that place, filled by an edit
//                                      field that records every click and key it gets in LOG
//   desk_target --clipboard            prints the clipboard's text (UTF-8); exit 1 when none
//   desk_target --foreground           prints the foreground window's title
//   desk_target --close TITLE          asks the top-level window of that title to close
//   desk_target --hold MUTEX READY     holds the named mutex, as a running program that does not
//                                      answer would, writes READY once it has it, and waits
//                                      until it is killed
// Each line of LOG is "<tick> <event>": "ready X Y W H" (the edit field on the screen),
// "down X Y" (left button, screen coordinates), "char C", "key VK", "focus", "unfocus".
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

FILE* logFile = nullptr;
WNDPROC editProcedure = nullptr;

void record(const char* format, ...) {
    if (!logFile)
        return;
    std::fprintf(logFile, "%lu ", static_cast<unsigned long>(GetTickCount()));
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

std::string utf8(const wchar_t* text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating NUL
    return out;
}

LRESULT CALLBACK editWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        ClientToScreen(window, &p);
        record("down %ld %ld", p.x, p.y);
        break;
    }
    case WM_KEYDOWN:
        record("key 0x%02x", static_cast<unsigned>(w));
        break;
    case WM_CHAR: {
        const wchar_t c[2] = {static_cast<wchar_t>(w), 0};
        record("char %s", utf8(c).c_str());
        break;
    }
    case WM_SETFOCUS:
        record("focus");
        break;
    case WM_KILLFOCUS:
        record("unfocus");
        break;
    }
    return CallWindowProcW(editProcedure, window, message, w, l);
}

LRESULT CALLBACK mainWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

int target(const wchar_t* logPath, int x, int y, int width, int height) {
    logFile = _wfopen(logPath, L"ab"); // binary: lines end in LF alone
    if (!logFile)
        return 2;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW c{};
    c.lpfnWndProc = mainWindow;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszClassName = L"DeskTarget";
    RegisterClassW(&c);
    HWND main = CreateWindowExW(0, L"DeskTarget", L"Desk target", WS_OVERLAPPEDWINDOW, x, y, width,
                                height, nullptr, nullptr, instance, nullptr);
    RECT client;
    GetClientRect(main, &client);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0,
                                client.right, client.bottom, main, nullptr, instance, nullptr);
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editWindow)));
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    SetFocus(edit);
    RECT r;
    GetWindowRect(edit, &r);
    record("ready %ld %ld %ld %ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    std::fclose(logFile);
    return 0;
}

int printClipboard() {
    int result = 1;
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt)
        Sleep(50);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            std::fputs(utf8(text).c_str(), stdout);
            GlobalUnlock(data);
            result = 0;
        }
    }
    CloseClipboard();
    return result;
}

int printForeground() {
    wchar_t title[256] = {};
    if (HWND w = GetForegroundWindow())
        GetWindowTextW(w, title, 256);
    std::fputs(utf8(title).c_str(), stdout);
    return 0;
}

int closeWindow(const wchar_t* title) {
    HWND w = FindWindowW(nullptr, title);
    return w && PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 1;
}

int holdMutex(const wchar_t* name, const wchar_t* ready) {
    if (!CreateMutexW(nullptr, TRUE, name))
        return 1;
    FILE* f = _wfopen(ready, L"w");
    if (!f)
        return 1;
    std::fclose(f);
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--clipboard" && argc == 2)
        return printClipboard();
    if (mode == L"--foreground" && argc == 2)
        return printForeground();
    if (mode == L"--close" && argc == 3)
        return closeWindow(argv[2]);
    if (mode == L"--hold" && argc == 4)
        return holdMutex(argv[2], argv[3]);
    if (argc == 6 && mode.rfind(L"--", 0) != 0)
        return target(argv[1], _wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
    std::fputs("usage: desk_target LOG X Y WIDTH HEIGHT | --clipboard | --foreground | "
               "--close TITLE | --hold MUTEX READY\n",
               stderr);
    return 2;
}
