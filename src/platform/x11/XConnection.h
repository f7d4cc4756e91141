// The X11 backend's own Xlib connection: pointer, XTest input, keymap lookups, key state, hotkey
// grabs on the root window and window activation. No X11 types here, so Qt code can include it.
#pragma once

#include "platform/LetzteBenutzereingabe.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct _XDisplay;
struct _XkbDesc;

namespace fernwerk::x11 {

// Modifier bits as the desktop's hotkey calls use them.
constexpr uint32_t ModAlt = 1, ModControl = 2, ModShift = 4, ModSuper = 8;

struct KeyLookup {
    unsigned keycode = 0; // 0: no key carries the character
    bool shifted = false; // keyForCharacter: found only above the key's unshifted level;
                          // keyToType: Shift must be held for it
};

// What a window is to its application, by the hints it carries.
enum class WindowKind : uint8_t { Normal, Dialog, Popup };

// A top-level window: its id (0 for none), the class of its WM_CLASS, its title, its process and
// its kind.
struct WindowFacts {
    uint64_t window = 0;
    std::string wmClass;
    std::string title; // UTF-8
    int64_t pid = 0;   // _NET_WM_PID, 0 when the window does not tell
    WindowKind kind = WindowKind::Normal;
};

// Where a top-level window is: its client area on the root window (where it last stood while
// iconified), whether it is iconified, and whether it lies on another desktop than the current.
struct WindowPlace {
    WindowFacts facts;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool iconic = false;
    bool otherDesktop = false;
};

// What the user holds and how long ago the user's own input was.
struct InputState {
    std::string key;     // a held key: its character (UTF-8) or its keysym's name; empty: none
    bool button = false; // a mouse button held
    uint32_t msSinceUserInput = UINT32_MAX; // UINT32_MAX: the server does not tell
};

struct KeyPressEvent {
    unsigned keycode;
    uint32_t modifiers; // Mod* bits; Caps Lock and Num Lock left out
};

class XConnection {
public:
    // Opens the default display; throws std::runtime_error saying why when it cannot.
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    static bool canOpen(std::string* why);

    int fd() const;
    // True when events were read from the socket but not yet taken.
    bool hasQueuedEvents() const;
    // Takes every waiting event; returns the key presses of the grabbed keys.
    std::vector<KeyPressEvent> takeKeyPresses();

    void pointer(int32_t& x, int32_t& y);
    void movePointer(int32_t x, int32_t y);
    void button1(bool down);
    // A release is sent at once, a press with the next release or flush().
    void key(unsigned keycode, bool down);
    // Between the two, the keys of one number: the lock state is read once, and the server is
    // waited for at the end or at the next flush() instead of after every key. Nested pairs
    // count as the outermost one.
    void beginKeySequence();
    void endKeySequence();
    // Between the two, the moves and buttons of one click: a move is not waited for on its own
    // (the button change after it is, and the end of the sequence). Nested pairs count as the
    // outermost one.
    void beginPointerSequence();
    void endPointerSequence();
    // Sends whatever requests are still buffered; own input of a key sequence is waited for.
    void flush();
    // Sends them and waits until the server has handled them.
    void sync();
    // Whether the server repeats the key while it is held (its own and the global setting). The
    // answer is read from the server at most once in AutoRepeatReadMs: the keys of one number
    // are typed within that time, and each key's setting is restored before the next press.
    bool autoRepeat(unsigned keycode);
    // Switches the key's own autorepeat; the global setting stays as it is.
    void setAutoRepeat(unsigned keycode, bool on);

    // The key that names the character's virtual key: the first key, by keycode, that carries
    // it at the lowest level. The same key whatever the locks, so a hotkey keeps its key.
    KeyLookup keyForCharacter(char32_t c);
    // The key that types the character now: in the keyboard's group in effect, with Caps Lock and
    // Num Lock as they are, pressed bare or with Shift. Asks the server for the lock state.
    KeyLookup keyToType(char32_t c);
    // The key that carries the keysym (by name, e.g. "Return"), unshifted if any does; 0 if none.
    unsigned keyForKeysym(const char* name);
    bool keyDown(unsigned keycode);
    // True when any key carrying one of these keysyms (by name, e.g. "Control_R") is held.
    bool keysymDown(const std::vector<const char*>& names);

    // Grabs the key with these modifiers on the root window, also with Num Lock and Caps Lock on.
    // False, and no grab left behind, when another client holds one of the combinations.
    bool grabKey(unsigned keycode, uint32_t modifiers);
    // Releases such a grab, in all its lock variants.
    void ungrabKey(unsigned keycode, uint32_t modifiers);

    // Asks the window manager to activate the window (as a pager would, with the server's
    // current time) and raises it.
    bool activate(uint64_t window);
    // What a click on the window's entry in a task bar does: to the window's desktop if it lies on
    // another (a window manager may refuse to activate a window there), then activate().
    bool present(uint64_t window);
    // The window manager's client windows, the top of its stacking order first.
    std::vector<WindowPlace> clientWindows();
    // Nothing once the window has gone.
    std::optional<WindowPlace> placeOf(uint64_t window);
    // The root coordinates of the window's top left corner, in one round trip; false once the
    // window has gone.
    bool originOf(uint64_t window, int32_t& x, int32_t& y);

    // The application window on top at the point of the root window: the child of the root that
    // the server finds there by its stacking order (a window manager's frame, say), and in it the
    // client window that carries WM_STATE. A window without such a client (a menu, a tooltip)
    // stands for itself. With its title, read anew each time (a messenger changes it).
    WindowFacts topLevelAt(int32_t x, int32_t y);
    // The application window that holds the keyboard focus: the focus window, or the nearest of
    // its ancestors that carries WM_STATE.
    WindowFacts focusedTopLevel();
    // Any key held (not only modifiers; locks count only while they are held), a mouse button
    // held, and the time since the server's last input that is not this connection's own XTest
    // input (the MIT-SCREEN-SAVER extension's idle time).
    InputState inputState();

private:
    const std::vector<unsigned long>& keymap();
    _XkbDesc* keyTypes();
    void forgetKeymap();
    bool button1Down();
    // Around every XTest event: the first marks when own input began, the second waits until
    // the server has taken it in.
    void ownInputSent();
    void ownInputHandled();
    void ownInputAnswered();
    std::optional<uint32_t> serverIdleMs();
    bool hasWmState(unsigned long window);
    unsigned long clientIn(unsigned long window, int depth);
    WindowFacts factsOf(unsigned long window);
    std::string titleOf(unsigned long window);
    WindowKind kindOf(unsigned long window);
    unsigned long atom(const char* name, unsigned long& cache);
    std::vector<unsigned long> cardinals(unsigned long window, unsigned long property,
                                         unsigned long type);
    // The server's time now, from a property change on a window of this connection's own.
    unsigned long serverTime();
    unsigned long timeWindow_ = 0;
    unsigned long netClientListStacking_ = 0, netClientList_ = 0, netWmDesktop_ = 0,
                  netCurrentDesktop_ = 0, netWmState_ = 0, netWmStateHidden_ = 0,
                  netActiveWindow_ = 0, fernwerkZeit_ = 0;

    _XDisplay* display_;
    std::vector<unsigned long> keysyms_; // keysymsPerKeycode_ entries per keycode from minKeycode_
    _XkbDesc* xkb_ = nullptr;            // the keys' types and symbols per group, for keyToType
    std::unordered_map<char32_t, KeyLookup> keysFound_;     // answers for the keymap in keysyms_
    std::unordered_map<unsigned long, WindowFacts> frames_; // what topLevelAt found in a frame
    std::unordered_map<unsigned long, WindowKind> windowTypes_; // _NET_WM_WINDOW_TYPE_* atoms
    unsigned long wmState_ = 0, netWmName_ = 0, utf8String_ = 0, netWmPid_ = 0,
                  netWmWindowType_ = 0;
    std::optional<int64_t> ownInputSince_; // own XTest input the server may not have taken in
    int keySequence_ = 0;
    int pointerSequence_ = 0;
    struct LockState {
        int group;
        unsigned locks;
    };
    std::optional<LockState> sequenceLocks_; // read at the sequence's first key
    LetzteBenutzereingabe userInput_;
    std::optional<bool> screenSaverExtension_;
    std::vector<uint8_t> autoRepeats_; // the server's per-key bits, global bit last
    std::chrono::steady_clock::time_point autoRepeatsRead_;
    int keysymsPerKeycode_ = 0;
    int minKeycode_ = 0;
    int maxKeycode_ = 0;
};

} // namespace fernwerk::x11
