// The desktop on X11, on a display connection of the backend's own: XTest input on the keymap's
// keycodes, the stop key as a key grab on the root window, the window manager's view of windows.
#pragma once

#include "platform/Desktop.h"

#include <QObject>

#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace fernwerk {

namespace x11 {
class XConnection;
}

class X11Desktop : public Desktop {
public:
    // Needs the application object for the stop key and deactivation events; throws
    // std::runtime_error when no X display can be opened.
    X11Desktop();
    ~X11Desktop() override;

    // Whether an X display can be opened, before any QApplication exists; if not, why.
    static bool available(QString* why);

    // The pointer's moves and the button's changes go out as one batch, waited for once.
    void click(Punkt p) override;
    // A held key does not repeat: the server's autorepeat is off for its key while it is held
    // and set back as it was at the release, or within a typing sequence at its end.
    bool pressCharacter(QChar c) override;
    void releaseCharacter(QChar c) override;
    void pressKey(Taste taste) override;
    void releaseKey(Taste taste) override;
    void releaseAll() override;
    void typingBegins() override;
    void typingEnds() override;

    Punkt pointer() override;
    EingabeZustand userInput() override;
    bool rightControlHeld() override;

    FensterInfo windowAt(Punkt p) override;
    FensterInfo focusedWindow() override;
    std::vector<FensterLage> windows() override;
    std::optional<FensterLage> placement(WindowHandle window) override;
    std::optional<Punkt> clientOrigin(WindowHandle window) override;
    // As a pager: to the window's desktop, then the activation request, on which the window
    // manager restores, raises and focuses it.
    bool bringForward(WindowHandle window) override;
    void activateOwnWindow(WindowHandle window) override;
    void setDeactivationHandler(std::function<void()> handler) override;

    void setStopKeyHandler(std::function<void()> handler) override;
    bool holdStopKey(WindowHandle ownWindow) override;
    void releaseStopKey() override;
    bool stopKeyOnlyWhileNeeded() const override { return true; }

    uint32_t ticks() override;
    void sleep(uint32_t milliseconds) override;
    void waitForEvents(uint32_t milliseconds) override;
    void processEvents() override;

    QString dataFolder() override;
    void setClipboardText(const QString& text) override;

private:
    void press(unsigned keycode);
    void release(unsigned keycode);
    unsigned keycodeOf(Taste taste);
    void takeEvents();
    void restoreSequenceKeys();

    struct Gedrueckt {
        unsigned keycode;
        unsigned modifier; // the level's modifier key pressed around it; 0 for none
    };

    std::unique_ptr<x11::XConnection> x_;
    QObject context_; // owns the Qt connections; they end with the backend
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> wecker_;           // ends a wait for events at its time
    std::map<char16_t, Gedrueckt> characters_; // what pressCharacter pressed, per character
    std::map<unsigned, bool> heldKeys_;        // keycode -> its autorepeat before the press
    int typing_ = 0;                           // open typingBegins
    std::map<unsigned, bool> sequenceKeys_;    // keycode -> its autorepeat before the sequence
    unsigned stopKeycode_ = 0;                 // grabbed with Alt; 0 while not held
    std::function<void()> stopKeyHandler_;
    std::function<void()> deactivationHandler_;
};

} // namespace fernwerk
