// The test's own hands on the X display, on a connection of their own: keys pressed and held
// with XTest, lock keys, the pointer, the window manager's view of windows, a competing key grab.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

class XTestClient {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    XTestClient();
    // Releases every key still held and turns off the locks it turned on.
    ~XTestClient();
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;

    // Keys by keysym name ("Control_R", "Alt_L", "1"). Each returns once the server has
    // handled the event.
    void press(const std::string& keysym);
    void release(const std::string& keysym);
    // Presses the keys in order, then releases them in reverse order.
    void chord(const std::vector<std::string>& keysyms);
    // "Num_Lock" or "Caps_Lock".
    void setLock(const std::string& keysym, bool on);
    bool lockOn(const std::string& keysym);
    // The keys the server has down, by keycode, whoever pressed them.
    std::vector<unsigned> heldKeys();
    // Whether the server has the key that carries the keysym down, whoever pressed it.
    bool held(const std::string& keysym);
    // The server's keyboard autorepeat: the global switch and the 32 bytes of per-key bits.
    std::string autoRepeatState();
    // Whether the server repeats this key (by keysym name) when it is held.
    bool repeats(const std::string& keysym);

    void movePointer(int x, int y);
    std::pair<int, int> pointer();
    // The left button, pressed and released where the pointer is. Each returns once the server
    // has delivered the change (the window manager may hold the press until it has handled it).
    void button1(bool down);
    // Moves the pointer there and clicks the left button.
    void click(int x, int y);

    unsigned long activeWindow();
    // Mapped and managed by the window manager.
    bool managed(unsigned long window);
    // Asks the window manager to activate the window, as a pager (or the user) would.
    void activate(unsigned long window);
    struct Rect {
        int x, y, width, height;
    };
    // The window's inside in screen coordinates.
    Rect area(unsigned long window);
    // The window with the window manager's frame around it: the top-level window that holds it.
    Rect frame(unsigned long window);
    // The whole screen.
    Rect screen();
    // Asks the window manager to put the window's frame with its outer top-left corner at the
    // point, and to make it that size inside (0 keeps a dimension).
    void moveFrame(unsigned long window, int x, int y, int width = 0, int height = 0);
    // What the frame's close button does: asks the window manager to close the window.
    void requestClose(unsigned long window);
    // What the frame's minimise button does (ICCCM's WM_CHANGE_STATE to IconicState).
    void minimise(unsigned long window);
    // Iconified, as WM_STATE says.
    bool minimised(unsigned long window);
    // The virtual desktops as a pager sets them: how many there are, which one is shown, and on
    // which one a window lies.
    void setDesktopCount(int count);
    int desktopCount();
    void showDesktop(int desktop);
    int currentDesktop();
    void moveToDesktop(unsigned long window, int desktop);
    int desktopOf(unsigned long window);

    // Grabs the key with Alt (and with Num Lock) on the root window, as another program
    // holding that hotkey would; false when the grab fails.
    bool grabWithAlt(const std::string& keysym);

    // Whether an Xlib error handler installed before the action is still installed after it.
    static bool keepsErrorHandler(const std::function<void()>& action);

private:
    unsigned keycode(const std::string& keysym);
    bool button1Down();
    void fakeKey(unsigned keycode, bool down);

    _XDisplay* display_;
    std::vector<unsigned> held_;
    std::vector<std::string> locksTurnedOn_;
};
