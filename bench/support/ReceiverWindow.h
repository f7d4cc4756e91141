// The second application that benchmarks type and click into: a plain Xlib window on a
// connection of its own that takes every key and button event it receives, with the moment it
// read it. No Qt and no toolkit in between, so it adds next to nothing to what is measured.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

struct _XDisplay;

namespace bench {

class ReceiverWindow {
public:
    enum class Kind { keyPress, keyRelease, buttonPress, buttonRelease };
    struct Event {
        Kind kind;
        int x = 0, y = 0; // root coordinates of a button event
        std::chrono::steady_clock::time_point seen;
    };

    // Opens $DISPLAY, maps the window with its inside at (x, y) and returns once the window
    // manager has framed it and it has the keyboard focus. Throws std::runtime_error otherwise.
    ReceiverWindow(int x, int y, int width, int height);
    ~ReceiverWindow();
    ReceiverWindow(const ReceiverWindow&) = delete;
    ReceiverWindow& operator=(const ReceiverWindow&) = delete;

    unsigned long id() const { return window_; }
    // The class of its WM_CLASS.
    static constexpr const char* Klasse = "BenchReceiver";
    // Where the window's inside begins now, in root coordinates, as the server tells it (the
    // window manager may have moved it by its frame).
    std::pair<int, int> origin();
    // The middle of the window's inside, in root coordinates.
    int centreX() const { return x_ + width_ / 2; }
    int centreY() const { return y_ + height_ / 2; }

    // The next event of that kind; events of other kinds before it are passed over. Nothing
    // when none arrives in time.
    std::optional<Event> next(Kind kind, std::chrono::milliseconds timeout);
    // Drops every event that has arrived so far.
    void drain();
    // Asks the window manager to make this window the active one and waits until it has the
    // keyboard focus; false when that does not happen within five seconds.
    bool activate();

private:
    bool focused();

    _XDisplay* display_;
    unsigned long window_ = 0;
    int x_, y_, width_, height_;
};

} // namespace bench
