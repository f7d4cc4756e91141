// The anchor for synthesised input: what a program that only wants to type or click needs at the
// least, XTest requests on a connection of its own with one flush per key or per click.
#pragma once

#include <string>

struct _XDisplay;

namespace bench {

class RawXTest {
public:
    RawXTest(); // opens $DISPLAY; throws std::runtime_error when it cannot or XTest is missing
    ~RawXTest();
    RawXTest(const RawXTest&) = delete;
    RawXTest& operator=(const RawXTest&) = delete;

    // Presses and releases the key of each character (digits, letters), one flush per key.
    void type(const std::string& text);
    // Remembers the pointer, moves it to the point, presses and releases the left button there
    // and moves it back: the same requests as a full click, sent with one flush.
    void click(int x, int y);
    // The same, but after the press and after the release it asks the server for the button
    // state until the change shows, with nothing in between: a window manager's click-to-focus
    // grab holds the pointer at a press until it has handled it, and a move sent meanwhile would
    // make the release land elsewhere.
    void clickLanding(int x, int y);
    void movePointer(int x, int y);

private:
    void waitForButton(bool down);

    _XDisplay* display_;
};

} // namespace bench
