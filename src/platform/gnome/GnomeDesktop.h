// The desktop operations on a GNOME Wayland session. The program's own window runs on XWayland,
// so time, waits, the event loop, the clipboard and the data folder stay the X11 backend's; input
// goes through mutter's RemoteDesktop, typed by keysym, and what the gate and the recording need
// to know of other windows, the pointer and the stop key comes from Fernwerk's shell extension.
#pragma once

#include "platform/LetzteBenutzereingabe.h"
#include "platform/gnome/Keysyms.h"
#include "platform/gnome/MutterFernsteuerung.h"
#include "platform/gnome/ShellErweiterung.h"
#include "platform/x11/X11Desktop.h"

#include <set>

namespace fernwerk {

class GnomeDesktop : public X11Desktop {
public:
    GnomeDesktop();
    ~GnomeDesktop() override;

    // Mutter offers RemoteDesktop and the extension answers this program; if not, why.
    static bool available(QString* why);

    void keepInputReady(bool ready) override;
    // The pointer goes through mutter, and a button waits for the frame that puts the window
    // under the moved pointer.
    void click(Punkt p) override;
    bool pressCharacter(QChar c) override;
    void releaseCharacter(QChar c) override;
    void pressKey(Taste taste) override;
    void releaseKey(Taste taste) override;
    void releaseAll() override;
    // Mutter answers every key; there is nothing to settle across a sequence.
    void typingBegins() override {}
    void typingEnds() override {}

    Punkt pointer() override;
    EingabeZustand userInput() override;

    FensterInfo windowAt(Punkt p) override;
    FensterInfo focusedWindow() override;
    std::vector<FensterLage> windows() override;
    std::optional<FensterLage> placement(WindowHandle window) override;
    bool bringForward(WindowHandle window) override;
    void activateOwnWindow(WindowHandle window) override;

    // The extension grabs Alt+1 from every application only while a recording runs.
    void setStopKeyHandler(std::function<void()> handler) override;
    bool holdStopKey(WindowHandle ownWindow) override;
    void releaseStopKey() override;
    bool stopKeyOnlyWhileNeeded() const override { return true; }

    // For the measurements: whether a fresh session is primed, and how many were opened.
    gnome::MutterFernsteuerung& fernsteuerung() { return mutter_; }

private:
    void druecken(uint32_t keysym, bool gedrueckt);
    void zeigerNach(Punkt p);
    void linkeTaste(bool gedrueckt);

    LetzteBenutzereingabe benutzer_;
    gnome::MutterFernsteuerung mutter_;
    gnome::ShellErweiterung shell_;
    std::set<uint32_t> gedrueckt_;   // keysyms pressed and not released yet
    bool stopTasteGehalten_ = false; // the extension holds Alt+1 for the program
    std::function<void()> stopKeyHandler_;
    Punkt zeiger_;              // the last pointer position the shell told
    bool zeigerBewegt_ = false; // moved since the last button change
};

} // namespace fernwerk
