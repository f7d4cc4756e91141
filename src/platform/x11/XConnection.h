// The X11 backend's own Xlib connection: pointer, XTest input, keymap lookups, key state, hotkey
// grabs on the root window and window activation. No X11 types here, so Qt code can include it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct _XDisplay;

namespace fernwerk::x11 {

// Modifier bits as the desktop's hotkey calls use them.
constexpr uint32_t ModAlt = 1, ModControl = 2, ModShift = 4, ModSuper = 8;

struct KeyLookup {
    unsigned keycode = 0; // 0: no key carries the character
    bool shifted = false; // found only above the key's unshifted level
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
    // Sends whatever requests are still buffered.
    void flush();
    // Sends them and waits until the server has handled them.
    void sync();
    // Whether the server repeats the key while it is held (its own and the global setting).
    bool autoRepeat(unsigned keycode);
    // Switches the key's own autorepeat; the global setting stays as it is.
    void setAutoRepeat(unsigned keycode, bool on);

    KeyLookup keyForCharacter(char32_t c);
    bool keyDown(unsigned keycode);
    // True when any key carrying one of these keysyms (by name, e.g. "Control_R") is held.
    bool keysymDown(const std::vector<const char*>& names);

    // Grabs the key with these modifiers on the root window, also with Num Lock and Caps Lock on.
    // False, and no grab left behind, when another client holds one of the combinations.
    bool grabKey(unsigned keycode, uint32_t modifiers);
    // Releases such a grab, in all its lock variants.
    void ungrabKey(unsigned keycode, uint32_t modifiers);

    // Asks the window manager to activate the window (as a pager would) and raises it.
    bool activate(uint64_t window);

private:
    const std::vector<unsigned long>& keymap();
    bool button1Down();

    _XDisplay* display_;
    std::vector<unsigned long> keysyms_; // keysymsPerKeycode_ entries per keycode from minKeycode_
    std::unordered_map<char32_t, KeyLookup> keysFound_; // answers for the keymap in keysyms_
    int keysymsPerKeycode_ = 0;
    int minKeycode_ = 0;
    int maxKeycode_ = 0;
};

} // namespace fernwerk::x11
