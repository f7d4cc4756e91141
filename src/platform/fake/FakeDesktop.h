// A desktop for tests: records every call in order with its arguments, lets the test set the
// tick counter, the pointer and the keys the user holds, and can run test actions while the
// program pumps events (to inject a datagram or a click "during" a wait).
#pragma once

#include "platform/Desktop.h"

#include <QStringList>

#include <deque>
#include <map>

namespace fernwerk {

class FakeDesktop : public Desktop {
public:
    // Calls in order, e.g. "click(100,200)", "pressCharacter(1)", "releaseCharacter(1)",
    // "pressKey(Return)", "sleep(1)", "waitForEvents(5)", "ticks", "processEvents".
    QStringList aufrufe;
    // The calls without the waiting ones (ticks, sleep, waitForEvents, processEvents).
    QStringList aufrufeOhneWarten() const;
    // The characters typed since the test last cleared it: each one pressed and then released,
    // in order.
    QString getippt;

    // Test-set state.
    uint32_t tick = 0;
    uint32_t tickProSleep = 1; // sleep and waitForEvents advance the tick counter by this much
    Punkt zeiger;
    bool rechteStrgGehalten = false;
    QString datenOrdner;
    QString zwischenablage;
    bool zwischenablageFehler = false;
    bool stopTasteBelegt = false;       // another program holds the stop key
    bool stopTasteNurBeiBedarf = false; // answered by stopKeyOnlyWhileNeeded(); false as on Windows
    bool stopTasteGehalten = false;     // held by the program now
    // Characters no key of the layout types: pressCharacter answers false for them.
    QString ohneTaste;
    // Input calls (click, press, release) the desktop takes before it refuses every further one
    // with EingabeFehler; negative: it takes all.
    int eingabenBisFehler = -1;
    // What the program last asked with keepInputReady.
    bool eingabeBereit = false;

    // The desktop's windows, bottom to top, each with its screen rectangle; where none lies at a
    // point, the point shows `unbedeckt`. `fokus` has the keyboard focus. The queries that read
    // them go to `abfragen` ("windowAt(100,200)", "focusedWindow", "userInput"), not to `aufrufe`:
    // they change nothing on the desktop.
    // A window's rectangle is its client area. Minimised or on another desktop, it shows nowhere.
    struct Fenster {
        FensterInfo info;
        int32_t x, y, breite, hoehe;
        bool minimiert = false;
        bool andererDesktop = false;
    };
    std::vector<Fenster> fensterStapel;
    // bringForward brings the window to the top of the stack, restored and on this desktop,
    // after this many processEvents; never while `nachVornVerweigert`.
    int nachVornNachPumpen = 0;
    bool nachVornVerweigert = false;
    // The target's handle lies far from the handles Qt gives the test's own windows (it counts
    // from 1 on the offscreen platform), so it is never taken for one of them.
    static constexpr WindowHandle ZielFenster = 0x7FFF0001;
    FensterInfo unbedeckt{ZielFenster, QStringLiteral("Ziel"), {}, QStringLiteral("Ziel"), 0};
    FensterInfo fokus{ZielFenster, QStringLiteral("Ziel"), {}, QStringLiteral("Ziel"), 0};
    // Answers userInput; unset: nothing held and no input of the user's for as long as the
    // desktop can tell.
    std::function<EingabeZustand()> eingabe;
    QStringList abfragen;

    // Runs once at the next processEvents (in the order queued).
    void beimPumpen(std::function<void()> aktion) { einmalig_.push_back(std::move(aktion)); }
    // Runs at every processEvents until cleared.
    std::function<void()> beiJedemPumpen;

    // Plays the desktop's side: the stop key pressed (reaches the program only while it holds
    // it), another application activated.
    void stopTasteDruecken();
    void deaktivieren();

    void keepInputReady(bool ready) override { eingabeBereit = ready; }
    void click(Punkt p) override;
    bool pressCharacter(QChar c) override;
    void releaseCharacter(QChar c) override;
    void pressKey(Taste taste) override;
    void releaseKey(Taste taste) override;
    void releaseAll() override;
    void typingBegins() override;
    void typingEnds() override;
    int tippfolgeTiefe = 0;      // typingBegins not yet ended
    int tippfolgen = 0;          // outermost typingBegins so far
    int tastenOhneTippfolge = 0; // presses and releases outside them

    Punkt pointer() override;
    EingabeZustand userInput() override;
    bool rightControlHeld() override;

    FensterInfo windowAt(Punkt p) override;
    FensterInfo focusedWindow() override;
    std::vector<FensterLage> windows() override;
    std::optional<FensterLage> placement(WindowHandle window) override;
    bool bringForward(WindowHandle window) override;
    void activateOwnWindow(WindowHandle window) override;
    void setDeactivationHandler(std::function<void()> handler) override;

    void setStopKeyHandler(std::function<void()> handler) override;
    bool holdStopKey(WindowHandle ownWindow) override;
    void releaseStopKey() override;
    bool stopKeyOnlyWhileNeeded() const override { return stopTasteNurBeiBedarf; }

    uint32_t ticks() override;
    void sleep(uint32_t milliseconds) override;
    // Advances the tick counter by tickProSleep, as if an event had come then.
    void waitForEvents(uint32_t milliseconds) override;
    void processEvents() override;

    QString dataFolder() override { return datenOrdner; }
    void setClipboardText(const QString& text) override;

private:
    void eingabeNehmen();
    void nachVornHolen(WindowHandle window);
    std::deque<std::function<void()>> einmalig_;
    std::function<void()> stopTaste_;
    std::function<void()> deaktivierung_;
    std::map<char16_t, int> gedrueckt_; // characters pressed and not yet released
};

} // namespace fernwerk
