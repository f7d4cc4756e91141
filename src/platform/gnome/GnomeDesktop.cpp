#include "platform/gnome/GnomeDesktop.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>
#include <utility>

namespace fernwerk {

namespace {

int64_t jetztMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Mutter's input thread takes a synthesised event in after answering the call that sent it; the
// idle clock it resets may lag that answer by this much.
constexpr int64_t NachlaufMs = 50;

// Clutter's modifier mask as the shell reports it.
constexpr uint32_t Umschalt = 1u << 0, Strg = 1u << 2, Alt = 1u << 3, Super = 1u << 6,
                   AltGr = 1u << 7, Tasten = 0x1Fu << 8, SuperBit = 1u << 26;

FensterInfo info(const std::optional<FensterLage>& lage) {
    return lage ? lage->info : FensterInfo{};
}

} // namespace

GnomeDesktop::GnomeDesktop()
    : mutter_(
          [this](int64_t von, int64_t bis) { benutzer_.eigeneGesendet(von, bis + NachlaufMs); }) {
    mutter_.setzeShiftSicht([this]() -> std::optional<bool> {
        const auto z = shell_.zeiger();
        return z ? std::optional<bool>((z->maske & Umschalt) != 0) : std::nullopt;
    });
    shell_.beiStopTaste([this] {
        if (stopTasteGehalten_ && stopKeyHandler_)
            stopKeyHandler_();
    });
}

GnomeDesktop::~GnomeDesktop() {
    try {
        releaseAll();
    } catch (const EingabeFehler&) {
    }
    releaseStopKey();
}

bool GnomeDesktop::available(QString* why) {
    if (!gnome::MutterFernsteuerung::verfuegbar()) {
        if (why)
            *why = QStringLiteral("org.gnome.Mutter.RemoteDesktop fehlt");
        return false;
    }
    return gnome::ShellErweiterung::antwortet(why);
}

// Opened ahead, the session's start and its first-key pause do not fall into a call.
void GnomeDesktop::keepInputReady(bool ready) {
    if (ready)
        mutter_.oeffnen();
    else
        mutter_.schliessen();
}

Punkt GnomeDesktop::pointer() {
    if (const auto z = shell_.zeiger())
        zeiger_ = z->punkt;
    return zeiger_;
}

void GnomeDesktop::zeigerNach(Punkt p) {
    mutter_.zeigerNach(p.x, p.y);
    zeigerBewegt_ = true;
}

// Mutter takes the window under a moved pointer at its next frame; a button pressed before it
// goes to the window the pointer left. Without the shell's answer a few frames' time does.
void GnomeDesktop::linkeTaste(bool gedrueckt) {
    if (std::exchange(zeigerBewegt_, false) && !shell_.bildAbwarten())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mutter_.linkeTaste(gedrueckt);
}

// The pointer is the user's too: it goes to the point again before the release, so that a move
// of the user's in between does not drag.
void GnomeDesktop::click(Punkt p) {
    const Punkt vorher = pointer();
    zeigerNach(p);
    linkeTaste(true);
    zeigerNach(p);
    linkeTaste(false);
    zeigerNach(vorher);
}

// Wayland clients repeat a held key themselves, from the press they saw; the compositor holds
// no repeat of its own to switch off.
void GnomeDesktop::druecken(uint32_t keysym, bool gedrueckt) {
    mutter_.keysym(keysym, gedrueckt);
    if (gedrueckt)
        gedrueckt_.insert(keysym);
    else
        gedrueckt_.erase(keysym);
}

namespace {
bool grossbuchstabe(QChar c) {
    return c >= u'A' && c <= u'Z';
}
} // namespace

// Mutter picks the key and the level that type the keysym on the layout in effect and adds
// Shift or AltGr itself. A capital letter is its letter's key with Shift held, as a user types
// it.
bool GnomeDesktop::pressCharacter(QChar c) {
    if (grossbuchstabe(c)) {
        druecken(gnome::ShiftL, true);
        druecken(c.toLower().unicode(), true);
        return true;
    }
    const auto keysym = gnome::KeysymVonZeichen(c.unicode());
    if (!keysym)
        return false;
    druecken(*keysym, true);
    return true;
}

void GnomeDesktop::releaseCharacter(QChar c) {
    if (grossbuchstabe(c)) {
        druecken(c.toLower().unicode(), false);
        druecken(gnome::ShiftL, false);
        return;
    }
    if (const auto keysym = gnome::KeysymVonZeichen(c.unicode()))
        druecken(*keysym, false);
}

void GnomeDesktop::pressKey(Taste taste) {
    druecken(gnome::KeysymVonTaste(taste), true);
}

void GnomeDesktop::releaseKey(Taste taste) {
    druecken(gnome::KeysymVonTaste(taste), false);
}

void GnomeDesktop::releaseAll() {
    const std::set<uint32_t> offen = std::exchange(gedrueckt_, {});
    if (!mutter_.offen())
        return;
    for (uint32_t keysym : offen)
        mutter_.keysym(keysym, false);
}

void GnomeDesktop::setStopKeyHandler(std::function<void()> handler) {
    stopKeyHandler_ = std::move(handler);
}

bool GnomeDesktop::holdStopKey(WindowHandle) {
    if (!stopTasteGehalten_)
        stopTasteGehalten_ = shell_.stopTasteHalten(true);
    return stopTasteGehalten_;
}

void GnomeDesktop::releaseStopKey() {
    if (std::exchange(stopTasteGehalten_, false))
        shell_.stopTasteHalten(false);
}

// XWayland's activation request from a window in the background only marks it; the shell
// brings the program's own window forward as a click on its task-bar entry would.
void GnomeDesktop::activateOwnWindow(WindowHandle window) {
    if (const auto liste = shell_.fenster())
        for (const FensterLage& lage : *liste)
            if (lage.info.prozess == QCoreApplication::applicationPid() &&
                lage.info.art == FensterArt::Normal) {
                shell_.aktivieren(lage.info.fenster);
                return;
            }
    X11Desktop::activateOwnWindow(window);
}

bool GnomeDesktop::bringForward(WindowHandle window) {
    return window != 0 && shell_.aktivieren(window);
}

std::vector<FensterLage> GnomeDesktop::windows() {
    return shell_.fenster().value_or(std::vector<FensterLage>{});
}

std::optional<FensterLage> GnomeDesktop::placement(WindowHandle window) {
    if (window == 0)
        return std::nullopt;
    if (const auto liste = shell_.fenster())
        for (const FensterLage& lage : *liste)
            if (lage.info.fenster == window)
                return lage;
    return std::nullopt;
}

FensterInfo GnomeDesktop::windowAt(Punkt p) {
    return info(shell_.fensterBei(p));
}

FensterInfo GnomeDesktop::focusedWindow() {
    return info(shell_.fokusFenster());
}

// The shell tells held modifiers and buttons, not other held keys; a key the user holds down
// still resets no idle clock on Wayland, where clients repeat keys themselves. Without an answer
// the user counts as busy: the gate waits rather than types into unknown input.
EingabeZustand GnomeDesktop::userInput() {
    EingabeZustand z;
    const auto zeiger = shell_.zeiger();
    const int64_t vorher = jetztMs();
    const auto leerlauf = shell_.leerlaufMs();
    const int64_t nachher = jetztMs();
    if (!zeiger || !leerlauf) {
        z.msSeitBenutzereingabe = 0;
        return z;
    }
    const uint32_t m = zeiger->maske;
    if (m & Umschalt)
        z.taste = QStringLiteral("Shift");
    else if (m & Strg)
        z.taste = QStringLiteral("Control");
    else if (m & Alt)
        z.taste = QStringLiteral("Alt");
    else if (m & AltGr)
        z.taste = QStringLiteral("AltGr");
    else if (m & (Super | SuperBit))
        z.taste = QStringLiteral("Super");
    z.maustaste = (m & Tasten) != 0;
    benutzer_.desktopMeldet(vorher - *leerlauf - 1, nachher - *leerlauf);
    z.msSeitBenutzereingabe = benutzer_.msSeit(nachher);
    return z;
}

} // namespace fernwerk
