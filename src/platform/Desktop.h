// The desktop as the program needs it: a click at a point, a character or a named key pressed and
// released, the windows and the focus, the user's own input, the stop key, waits that keep the
// window working, the clipboard and the data folder. One backend per platform (X11, GNOME on
// Wayland, Win32) plus a recording fake for tests; each backend maps characters and named keys to
// its own input once. No X11, Windows or D-Bus type appears in this header.
#pragma once

#include "model/Fenster.h"
#include "model/Taste.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fernwerk {

// Where a top-level window is: its client area on the screen (where it last stood while minimised
// or on another desktop), and whether the user can see it at all.
struct FensterLage {
    FensterInfo info;
    Rechteck innen;
    bool minimiert = false;
    bool andererDesktop = false; // on a virtual desktop other than the current one
};

// What the user is doing with keyboard and mouse, Fernwerk's own input left out.
struct EingabeZustand {
    std::optional<QString> taste; // a key held down, by its character or its name ("a", "Shift_L")
    bool maustaste = false;       // a mouse button held down
    // Since the user's last key or button went down or up (pointer motion counts where the desktop
    // does not tell it apart); UINT32_MAX when the desktop cannot tell.
    uint32_t msSeitBenutzereingabe = UINT32_MAX;
    friend bool operator==(const EingabeZustand&, const EingabeZustand&) = default;
};

// Thrown by an input operation (click, press, release) where the desktop refused the input or did
// not answer: the input did not arrive, and the replay must not read as done. X11 and Windows take
// synthesised input without an answer and never throw it.
class EingabeFehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Synthesised input. All of it reaches whatever window the desktop routes it to; the replay's
    // gate decides beforehand whether that may happen.

    // While true the program may type at any moment (its Automatik is on): a desktop that needs
    // a session for synthesised input keeps one open and ready, and may close it when false.
    virtual void keepInputReady(bool /*ready*/) {}
    // One uninterrupted left click at the point: the pointer moves there, the button goes down and
    // up, and the pointer goes back to where it was. Nothing in between processes events.
    virtual void click(Punkt p) = 0;
    // The key that types the character on the keyboard layout in effect now, pressed with the
    // modifiers its level needs (Shift for a digit on AZERTY), those first. False, and nothing
    // pressed, where no key of the layout types it.
    virtual bool pressCharacter(QChar c) = 0;
    // Lets go of what pressCharacter pressed for the character: its key, then its modifiers.
    virtual void releaseCharacter(QChar c) = 0;
    // A named key (Return, Tab, F5...) pressed and let go of, without modifiers.
    virtual void pressKey(Taste taste) = 0;
    virtual void releaseKey(Taste taste) = 0;
    // Lets go of every key still pressed through this desktop and undoes what holding it changed.
    // For an end in the middle of typing: a display server keeps a synthesised key down after its
    // client has gone, and repeats it.
    virtual void releaseAll() {}
    // Around the keys of one number or named key. Between the two a backend may settle once what
    // every key would cost (reading the lock state, waiting for the server, switching a key's
    // autorepeat), as long as each key still arrives as it would alone. Nested pairs count as the
    // outermost one.
    virtual void typingBegins() {}
    virtual void typingEnds() {}

    // The user's own input.

    // The pointer's position in device pixels, the coordinates every other operation takes.
    virtual Punkt pointer() = 0;
    // Which key or mouse button the user holds, and how long ago the user last typed or clicked.
    // Input this desktop synthesised does not count as the user's; the user's input after it does.
    virtual EingabeZustand userInput() = 0;
    // Whether the right Ctrl key is held down now (the start puts the window in the corner then).
    virtual bool rightControlHeld() = 0;

    // Windows.

    // The top-level window on top at a screen point, as the screen shows it.
    virtual FensterInfo windowAt(Punkt p) = 0;
    // The top-level window that has the keyboard focus.
    virtual FensterInfo focusedWindow() = 0;
    // The application windows the desktop shows or keeps minimised, the top of the stacking order
    // first. A desktop that cannot list them gives none.
    virtual std::vector<FensterLage> windows() { return {}; }
    // The place of one of them; nothing once it has gone or where the desktop cannot tell.
    virtual std::optional<FensterLage> placement(WindowHandle /*window*/) { return std::nullopt; }
    // Where the window's client area begins on the screen; a desktop may answer this in fewer
    // round trips than the whole placement.
    virtual std::optional<Punkt> clientOrigin(WindowHandle window) {
        const auto lage = placement(window);
        return lage ? std::optional<Punkt>(Punkt{lage->innen.x, lage->innen.y}) : std::nullopt;
    }
    // Another application's window brought to the user as a click on it in a task bar would:
    // restored when minimised, the desktop switched to its own, raised and activated. True when
    // the request went out; whether the window comes is for the caller to see.
    virtual bool bringForward(WindowHandle /*window*/) { return false; }
    // The program's own window brought to the front and activated (after a recording).
    virtual void activateOwnWindow(WindowHandle window) = 0;
    // Runs the handler, on the window's thread, whenever another application becomes active.
    virtual void setDeactivationHandler(std::function<void()> handler) = 0;

    // The stop key: Alt with the main keyboard's '1' key, whichever application is in front.

    // Runs the handler, on the window's thread, when the stop key is pressed while it is held.
    virtual void setStopKeyHandler(std::function<void()> handler) = 0;
    // Takes the stop key for the program's own window; false where another program holds it.
    virtual bool holdStopKey(WindowHandle ownWindow) = 0;
    // Hands it back; only called where stopKeyOnlyWhileNeeded() is true.
    virtual void releaseStopKey() {}
    // Whether the program holds the stop key only while a recording runs. On X11 a held
    // combination is taken from every application, and Alt+1 switches browser tabs there; on
    // Windows it stays registered for the program's life.
    virtual bool stopKeyOnlyWhileNeeded() const { return false; }

    // Time and the window's events.

    // Milliseconds on a counter that wraps to 0 after 2^32.
    virtual uint32_t ticks() = 0;
    // Gives up the processor for about that many milliseconds, handling nothing.
    virtual void sleep(uint32_t milliseconds) = 0;
    // Sleeps until an event for the window's thread arrives or the milliseconds have passed,
    // whichever comes first, handling what arrives on the way; returns at once for 0. A wait
    // does not poll: a replay's Warten row keeps no core busy.
    virtual void waitForEvents(uint32_t milliseconds) = 0;
    // Handles every event waiting for the window's thread, then returns.
    virtual void processEvents() = 0;

    // Storage and the clipboard.

    // The per-user (Linux) or machine-wide (Windows) application-data folder, without a trailing
    // separator; empty when the desktop cannot name one.
    virtual QString dataFolder() = 0;
    // Replaces the clipboard's content with the text; throws std::runtime_error on failure.
    virtual void setClipboardText(const QString& text) = 0;
};

// Decodes bytes as US-ASCII: 0x00-0x7F map to the same code; any other byte becomes '?', as the
// Windows code page 20127 decoder does.
QString DecodeUsAscii(const QByteArray& bytes);

} // namespace fernwerk
