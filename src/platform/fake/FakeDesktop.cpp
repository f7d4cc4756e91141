/*
 * Plays the desktop for tests: it logs calls as text and answers from fields a test can set.
 * Input, waiting and control calls go to aufrufe, while queries about windows, focus and user
 * input go to abfragen, so polling them does not disturb the call log. Key input passes
 * eingabeNehmen before it is logged, so a refused key leaves no entry. Waits do not block: each
 * advances tick by tickProSleep, whatever duration was asked for. processEvents runs at most one
 * queued action per call, then the recurring one, then Qt's own events.
 */
#include "platform/fake/FakeDesktop.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace fernwerk {

// The two waits are matched by prefix because their entries carry the milliseconds.
QStringList FakeDesktop::aufrufeOhneWarten() const {
    QStringList ohne;
    for (const QString& a : aufrufe)
        if (a != u"ticks" && a != u"processEvents" && !a.startsWith(u"sleep(") &&
            !a.startsWith(u"waitForEvents("))
            ohne.append(a);
    return ohne;
}

void FakeDesktop::stopTasteDruecken() {
    // The handler runs only while the key counts as held, so a press before holdStopKey or after
    // releaseStopKey goes unnoticed.
    if (stopTasteGehalten && stopTaste_)
        stopTaste_();
}

void FakeDesktop::deaktivieren() {
    if (deaktivierung_)
        deaktivierung_();
}

void FakeDesktop::eingabeNehmen() {
    // A countdown shared with click: at 2, two inputs pass and the third throws, as does each one
    // after it while the value stays 0. A negative value never refuses.
    if (eingabenBisFehler == 0)
        throw EingabeFehler("refused by the test");
    if (eingabenBisFehler > 0)
        --eingabenBisFehler;
    // Counts key presses and releases sent outside a typingBegins/typingEnds pair; clicks do not
    // come through here.
    if (tippfolgeTiefe == 0)
        ++tastenOhneTippfolge;
}

void FakeDesktop::click(Punkt p) {
    if (eingabenBisFehler == 0)
        throw EingabeFehler("refused by the test");
    if (eingabenBisFehler > 0)
        --eingabenBisFehler;
    aufrufe.append(QStringLiteral("click(%1,%2)").arg(p.x).arg(p.y));
}

bool FakeDesktop::pressCharacter(QChar c) {
    // A character without a key is logged but uses up none of the inputs allowed before a failure.
    if (ohneTaste.contains(c)) {
        aufrufe.append(QStringLiteral("pressCharacter(%1) ohne Taste").arg(c));
        return false;
    }
    eingabeNehmen();
    aufrufe.append(QStringLiteral("pressCharacter(%1)").arg(c));
    ++gedrueckt_[c.unicode()];
    return true;
}

void FakeDesktop::releaseCharacter(QChar c) {
    eingabeNehmen();
    aufrufe.append(QStringLiteral("releaseCharacter(%1)").arg(c));
    // A character counts as typed on release, and only if a press is still open. Two presses of
    // the same character need two releases before the entry goes; a stray release is only logged.
    if (const auto it = gedrueckt_.find(c.unicode()); it != gedrueckt_.end()) {
        getippt += c;
        if (--it->second == 0)
            gedrueckt_.erase(it);
    }
}

void FakeDesktop::pressKey(Taste taste) {
    eingabeNehmen();
    aufrufe.append(QStringLiteral("pressKey(%1)").arg(TastenName(taste)));
}

void FakeDesktop::releaseKey(Taste taste) {
    eingabeNehmen();
    aufrufe.append(QStringLiteral("releaseKey(%1)").arg(TastenName(taste)));
}

void FakeDesktop::releaseAll() {
    aufrufe.append(QStringLiteral("releaseAll"));
    // Characters dropped here do not reach getippt, and a later release of one adds nothing.
    gedrueckt_.clear();
}

void FakeDesktop::typingBegins() {
    // Only the step from depth 0 to 1 counts, so nested pairs make one typing sequence.
    if (tippfolgeTiefe++ == 0)
        ++tippfolgen;
}

void FakeDesktop::typingEnds() {
    --tippfolgeTiefe;
}

Punkt FakeDesktop::pointer() {
    aufrufe.append(QStringLiteral("pointer"));
    return zeiger;
}

EingabeZustand FakeDesktop::userInput() {
    abfragen.append(QStringLiteral("userInput"));
    return eingabe ? eingabe() : EingabeZustand{};
}

bool FakeDesktop::rightControlHeld() {
    aufrufe.append(QStringLiteral("rightControlHeld"));
    return rechteStrgGehalten;
}

FensterInfo FakeDesktop::windowAt(Punkt p) {
    abfragen.append(QStringLiteral("windowAt(%1,%2)").arg(p.x).arg(p.y));
    // The top window is the last element, hence the reverse walk. Right and lower edges are
    // exclusive: with x 10 and breite 5, 14 hits and 15 misses.
    for (auto f = fensterStapel.rbegin(); f != fensterStapel.rend(); ++f)
        if (!f->minimiert && !f->andererDesktop && p.x >= f->x && p.x < f->x + f->breite &&
            p.y >= f->y && p.y < f->y + f->hoehe)
            return f->info;
    return unbedeckt;
}

FensterInfo FakeDesktop::focusedWindow() {
    abfragen.append(QStringLiteral("focusedWindow"));
    return fokus;
}

namespace {
FensterLage lageVon(const FakeDesktop::Fenster& f) {
    return {f.info, {f.x, f.y, f.breite, f.hoehe}, f.minimiert, f.andererDesktop};
}
} // namespace

std::vector<FensterLage> FakeDesktop::windows() {
    abfragen.append(QStringLiteral("windows"));
    std::vector<FensterLage> liste;
    for (auto f = fensterStapel.rbegin(); f != fensterStapel.rend(); ++f)
        liste.push_back(lageVon(*f));
    return liste;
}

std::optional<FensterLage> FakeDesktop::placement(WindowHandle window) {
    abfragen.append(QStringLiteral("placement(%1)").arg(window));
    for (const Fenster& f : fensterStapel)
        if (f.info.fenster == window)
            return lageVon(f);
    return std::nullopt;
}

bool FakeDesktop::bringForward(WindowHandle window) {
    aufrufe.append(QStringLiteral("bringForward(%1)").arg(window));
    // True although the window stays where it is: the result only says that the request went out,
    // so a caller must check for the window itself.
    if (nachVornVerweigert)
        return true;
    // At 3, two empty actions go ahead of the one that raises the window; at 0 or below it is
    // raised at once.
    for (int i = 1; i < nachVornNachPumpen; ++i)
        beimPumpen([] {});
    if (nachVornNachPumpen <= 0)
        nachVornHolen(window);
    else
        beimPumpen([this, window] { nachVornHolen(window); });
    return true;
}

void FakeDesktop::nachVornHolen(WindowHandle window) {
    const auto f = std::find_if(fensterStapel.begin(), fensterStapel.end(),
                                [&](const Fenster& f) { return f.info.fenster == window; });
    if (f == fensterStapel.end())
        return;
    // Copied first because erase invalidates the iterator; push_back then makes the window the top
    // one.
    Fenster oben = *f;
    oben.minimiert = oben.andererDesktop = false;
    fensterStapel.erase(f);
    fensterStapel.push_back(oben);
}

void FakeDesktop::activateOwnWindow(WindowHandle) {
    aufrufe.append(QStringLiteral("activateOwnWindow"));
}

void FakeDesktop::setDeactivationHandler(std::function<void()> handler) {
    deaktivierung_ = std::move(handler);
}

void FakeDesktop::setStopKeyHandler(std::function<void()> handler) {
    stopTaste_ = std::move(handler);
}

bool FakeDesktop::holdStopKey(WindowHandle) {
    aufrufe.append(QStringLiteral("holdStopKey"));
    // A refusal is logged too, but leaves stopTasteGehalten unchanged.
    if (stopTasteBelegt)
        return false;
    stopTasteGehalten = true;
    return true;
}

void FakeDesktop::releaseStopKey() {
    aufrufe.append(QStringLiteral("releaseStopKey"));
    stopTasteGehalten = false;
}

uint32_t FakeDesktop::ticks() {
    aufrufe.append(QStringLiteral("ticks"));
    return tick;
}

void FakeDesktop::sleep(uint32_t milliseconds) {
    aufrufe.append(QStringLiteral("sleep(%1)").arg(milliseconds));
    tick += tickProSleep;
}

void FakeDesktop::waitForEvents(uint32_t milliseconds) {
    aufrufe.append(QStringLiteral("waitForEvents(%1)").arg(milliseconds));
    tick += tickProSleep;
}

void FakeDesktop::processEvents() {
    aufrufe.append(QStringLiteral("processEvents"));
    if (!einmalig_.empty()) {
        // Taken off the queue before it runs, so an action that queues another leaves it for a
        // later call.
        auto aktion = std::move(einmalig_.front());
        einmalig_.pop_front();
        aktion();
    }
    if (beiJedemPumpen)
        beiJedemPumpen();
    QCoreApplication::processEvents();
}

void FakeDesktop::setClipboardText(const QString& text) {
    aufrufe.append(QStringLiteral("setClipboardText(%1)").arg(text));
    // The attempt is already logged when this throws, and zwischenablage keeps its previous text.
    if (zwischenablageFehler)
        throw std::runtime_error("Clipboard cannot be opened");
    zwischenablage = text;
}

} // namespace fernwerk
