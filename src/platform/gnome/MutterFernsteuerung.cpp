/*
 * Sends pointer and key events to mutter through blocking D-Bus calls on a session that is opened
 * when first needed. Each input goes through one path that opens the session, sends the event and,
 * on failure, closes the session and tries once more with a fresh one. Opening finds the monitor,
 * creates the remote session, ties a screen cast to it, starts it and then plays a harmless Shift
 * press. The session's object path doubles as the open flag, so whatever fails after it is set has
 * to be followed by closing. The last failure's text is kept for the exception that a lost input
 * raises.
 */
#include "platform/gnome/MutterFernsteuerung.h"

#include "platform/Desktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <chrono>
#include <thread>

namespace fernwerk::gnome {

namespace {

// RemoteDesktop and ScreenCast each serve as service name and as interface name in the calls
// below.
const QString RemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString ScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString RemoteSitzung = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString CastSitzung = QStringLiteral("org.gnome.Mutter.ScreenCast.Session");

// An input call is answered within milliseconds; one that takes longer went wrong.
constexpr int EingabeFristMs = 1000;
constexpr int OeffnenFristMs = 3000;
// The first keys of a new session get lost in the compositor unless a harmless key and a pause
// go first.
constexpr uint32_t VorlaufKeysym = 0xffe1; // Shift_L
constexpr int VorlaufPauseMs = 200;
// How long a Shift press may take to reach the shell before the pause goes on without it.
constexpr int ShiftFristMs = 2000;
constexpr int LinkeMaustaste = 0x110; // BTN_LEFT

// The steady clock does not jump when the system time is set, so deadlines and reported spans stay
// valid.
int64_t jetztMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Blocks the calling thread until the answer or the time limit. A failure does not throw: it comes
// back as a message whose type is not ReplyMessage, which callers have to check.
QDBusMessage rufen(const QString& dienst, const QString& pfad, const QString& schnittstelle,
                   const QString& methode, const QList<QVariant>& argumente, int fristMs) {
    QDBusMessage m = QDBusMessage::createMethodCall(dienst, pfad, schnittstelle, methode);
    m.setArguments(argumente);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, fristMs);
}

QString fehlerText(const QDBusMessage& antwort) {
    return antwort.errorMessage().isEmpty() ? antwort.errorName() : antwort.errorMessage();
}

// The origin is in the coordinates of the whole monitor layout; zeigerNach subtracts it.
struct Monitor {
    QString anschluss;
    int32_t x = 0, y = 0;
};

// The primary monitor's connector and place, from mutter's display configuration.
std::optional<Monitor> hauptmonitor(QString& fehler) {
    const QDBusMessage antwort = rufen(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                       QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("GetCurrentState"), {}, OeffnenFristMs);
    // The size check guards the at(2) below, since the logical monitors are the third argument.
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().size() < 3) {
        fehler = QStringLiteral("Bildschirmanordnung nicht lesbar: ") + fehlerText(antwort);
        return std::nullopt;
    }
    std::optional<Monitor> erster, haupt;
    // A QDBusArgument is read as a stream: every field has to be taken in the order of the
    // signature, including the unused ones such as scale and serial, or the following reads go
    // astray.
    const QDBusArgument logisch = antwort.arguments().at(2).value<QDBusArgument>();
    logisch.beginArray();
    while (!logisch.atEnd()) {
        int32_t x = 0, y = 0;
        double skala = 1;
        uint32_t drehung = 0;
        bool primaer = false;
        logisch.beginStructure();
        logisch >> x >> y >> skala >> drehung >> primaer;
        QString anschluss;
        logisch.beginArray();
        while (!logisch.atEnd()) {
            QString a, hersteller, produkt, serie;
            logisch.beginStructure();
            logisch >> a >> hersteller >> produkt >> serie;
            logisch.endStructure();
            // Several outputs can share one logical monitor; the first connector stands for them.
            if (anschluss.isEmpty())
                anschluss = a;
        }
        logisch.endArray();
        QVariantMap eigenschaften;
        logisch >> eigenschaften;
        logisch.endStructure();
        // A logical monitor without a connector could not be named to RecordMonitor.
        if (anschluss.isEmpty())
            continue;
        if (!erster)
            erster = Monitor{anschluss, x, y};
        if (primaer && !haupt)
            haupt = Monitor{anschluss, x, y};
    }
    logisch.endArray();
    if (!haupt && !erster)
        fehler = QStringLiteral("kein Bildschirm gefunden");
    // Without a monitor marked primary, the first usable one serves; with none at all the result
    // is empty and `fehler` says so.
    return haupt ? haupt : erster;
}

} // namespace

MutterFernsteuerung::MutterFernsteuerung(std::function<void(int64_t, int64_t)> eigeneEingabe)
    : eigeneEingabe_(std::move(eigeneEingabe)) {}

MutterFernsteuerung::~MutterFernsteuerung() {
    schliessen();
}

bool MutterFernsteuerung::verfuegbar() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // A failed bus query gives a default value here, which is false.
    return bus && bus->isServiceRegistered(RemoteDesktop).value();
}

bool MutterFernsteuerung::oeffnen() {
    if (offen())
        return true;
    // Preparation may fail after sitzung_ is set. Without closing, offen() would take the
    // half-built session for a usable one.
    if (!vorbereiten()) {
        schliessen();
        return false;
    }
    // Counted before the lead-in, so a session whose lead-in fails counts too.
    ++geoeffnet_;
    if (vorlauf_ && !vorlaufen()) {
        schliessen();
        return false;
    }
    return true;
}

// The first session of a shell's life takes longer to get its virtual keyboard ready than a
// fixed pause covers: the Shift press is waited for until the shell holds it (and its release
// until it no longer does), then the pause follows as for every session.
bool MutterFernsteuerung::vorlaufen() {
    // Uses senden, not eingabe: eingabe would answer a failure by closing and reopening, which
    // leads back into this method. Here the failure goes to oeffnen, which closes.
    if (!senden(QStringLiteral("NotifyKeyboardKeysym"), {VorlaufKeysym, true}))
        return false;
    shiftAbwarten(true);
    if (!senden(QStringLiteral("NotifyKeyboardKeysym"), {VorlaufKeysym, false}))
        return false;
    shiftAbwarten(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(VorlaufPauseMs));
    return true;
}

// Returns no result, because running out of time does not fail the session. The wait also ends at
// once when no query is set or the shell cannot say.
void MutterFernsteuerung::shiftAbwarten(bool gedrueckt) {
    if (!shiftSicht_)
        return;
    const int64_t ende = jetztMs() + ShiftFristMs;
    while (jetztMs() < ende) {
        const std::optional<bool> gesehen = shiftSicht_();
        if (!gesehen || *gesehen == gedrueckt)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Mutter takes absolute motion for the stream as soon as the session has started; the stream's
// PipeWire node is not needed for input.
bool MutterFernsteuerung::vorbereiten() {
    const auto monitor = hauptmonitor(fehler_);
    if (!monitor)
        return false;
    // Kept for the session's life, because the stream takes positions relative to this monitor.
    monitorX_ = monitor->x;
    monitorY_ = monitor->y;
    QDBusMessage antwort =
        rufen(RemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), RemoteDesktop,
              QStringLiteral("CreateSession"), {}, OeffnenFristMs);
    if (antwort.type() != QDBusMessage::ReplyMessage) {
        fehler_ = QStringLiteral("RemoteDesktop-Sitzung abgelehnt: ") + fehlerText(antwort);
        return false;
    }
    // From here on offen() is true, so the failure returns below rely on oeffnen to close the
    // session.
    sitzung_ = antwort.arguments().value(0).value<QDBusObjectPath>().path();
    QDBusConnection::sessionBus().connect(RemoteDesktop, sitzung_, RemoteSitzung,
                                          QStringLiteral("Closed"), this, SLOT(sitzungBeendet()));
    antwort =
        rufen(RemoteDesktop, sitzung_, QStringLiteral("org.freedesktop.DBus.Properties"),
              QStringLiteral("Get"), {RemoteSitzung, QStringLiteral("SessionId")}, OeffnenFristMs);
    // Properties.Get wraps its value in a variant, hence the two steps. A failed call ends as an
    // empty string as well, so one check covers both cases.
    const QString kennung = antwort.arguments().value(0).value<QDBusVariant>().variant().toString();
    if (kennung.isEmpty()) {
        fehler_ = QStringLiteral("RemoteDesktop-Sitzung ohne Kennung: ") + fehlerText(antwort);
        return false;
    }
    // The id binds the cast to the remote session, which is why it had to be fetched first.
    antwort = rufen(ScreenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), ScreenCast,
                    QStringLiteral("CreateSession"),
                    {QVariantMap{{QStringLiteral("remote-desktop-session-id"), kennung}}},
                    OeffnenFristMs);
    if (antwort.type() != QDBusMessage::ReplyMessage) {
        fehler_ = QStringLiteral("ScreenCast-Sitzung abgelehnt: ") + fehlerText(antwort);
        return false;
    }
    screenCast_ = antwort.arguments().value(0).value<QDBusObjectPath>().path();
    antwort = rufen(
        ScreenCast, screenCast_, CastSitzung, QStringLiteral("RecordMonitor"),
        {monitor->anschluss, QVariantMap{{QStringLiteral("cursor-mode"), QVariant::fromValue(2u)}}},
        OeffnenFristMs);
    if (antwort.type() != QDBusMessage::ReplyMessage) {
        fehler_ = QStringLiteral("Bildschirm %1 nicht aufnehmbar: ").arg(monitor->anschluss) +
                  fehlerText(antwort);
        return false;
    }
    // Needed by every absolute pointer motion; eingabe puts it in front of the coordinates.
    strom_ = antwort.arguments().value(0).value<QDBusObjectPath>().path();
    // Comes last, once the stream exists. Only the remote session gets a start call.
    antwort =
        rufen(RemoteDesktop, sitzung_, RemoteSitzung, QStringLiteral("Start"), {}, OeffnenFristMs);
    if (antwort.type() != QDBusMessage::ReplyMessage) {
        fehler_ = QStringLiteral("RemoteDesktop-Sitzung startet nicht: ") + fehlerText(antwort);
        return false;
    }
    return true;
}

void MutterFernsteuerung::schliessen() {
    // Makes closing repeatable: the destructor and the error paths may call it with nothing open.
    if (sitzung_.isEmpty())
        return;
    // Disconnected before Stop, so that the Closed signal this causes does not reach
    // sitzungBeendet.
    QDBusConnection::sessionBus().disconnect(RemoteDesktop, sitzung_, RemoteSitzung,
                                             QStringLiteral("Closed"), this,
                                             SLOT(sitzungBeendet()));
    // Stopping the remote session ends its screen cast with it.
    rufen(RemoteDesktop, sitzung_, RemoteSitzung, QStringLiteral("Stop"), {}, EingabeFristMs);
    // The answer to Stop is not looked at: the paths are forgotten even if it failed, and the next
    // oeffnen starts afresh.
    sitzung_.clear();
    screenCast_.clear();
    strom_.clear();
}

// Mutter ends a session when the user stops sharing the screen or the monitors change; the next
// input opens a new one.
void MutterFernsteuerung::sitzungBeendet() {
    QDBusConnection::sessionBus().disconnect(RemoteDesktop, sitzung_, RemoteSitzung,
                                             QStringLiteral("Closed"), this,
                                             SLOT(sitzungBeendet()));
    // No Stop is sent, since the session is already gone; clearing the path is what makes offen()
    // false.
    sitzung_.clear();
    screenCast_.clear();
    strom_.clear();
}

bool MutterFernsteuerung::senden(const QString& methode, const QList<QVariant>& argumente) {
    // Taken before the call, so the reported span covers the whole time in which mutter may have
    // handled the event.
    const int64_t von = jetztMs();
    const QDBusMessage antwort =
        rufen(RemoteDesktop, sitzung_, RemoteSitzung, methode, argumente, EingabeFristMs);
    // Reported before the answer is judged, so a refused or timed-out call is reported too. The
    // lead-in's Shift events also pass through here.
    if (eigeneEingabe_)
        eigeneEingabe_(von, jetztMs());
    if (antwort.type() == QDBusMessage::ReplyMessage)
        return true;
    fehler_ = methode + QStringLiteral(": ") + fehlerText(antwort);
    return false;
}

// A session mutter has ended without its signal having arrived yet fails the call: one new
// session is tried before the input counts as lost.
void MutterFernsteuerung::eingabe(const QString& methode, const QList<QVariant>& argumente) {
    for (int versuch = 0; versuch < 2; ++versuch) {
        // If no session can be opened there is no second attempt; fehler_ then holds the reason
        // from opening.
        if (!oeffnen())
            break;
        // Copied anew for each attempt, because a reopened session has a different stream path.
        // The path may only be added after oeffnen has set it.
        QList<QVariant> args = argumente;
        if (methode == QLatin1String("NotifyPointerMotionAbsolute"))
            args.prepend(strom_);
        if (senden(methode, args))
            return;
        // Also runs after the second failure, so the next input begins with a new session.
        schliessen();
    }
    throw EingabeFehler(
        QStringLiteral("mutter nahm die Eingabe nicht an (%1)").arg(fehler_).toStdString());
}

void MutterFernsteuerung::zeigerNach(int32_t x, int32_t y) {
    // With the monitor's origin at x = 1920, screen position 2000 is sent as 80.0. A point left of
    // or above the monitor comes out negative and is passed on unclamped.
    eingabe(QStringLiteral("NotifyPointerMotionAbsolute"),
            {static_cast<double>(x - monitorX_), static_cast<double>(y - monitorY_)});
}

void MutterFernsteuerung::linkeTaste(bool gedrueckt) {
    // The C++ type of each argument decides its D-Bus type: the button goes out as a signed
    // integer, the keysym below as an unsigned one.
    eingabe(QStringLiteral("NotifyPointerButton"), {LinkeMaustaste, gedrueckt});
}

void MutterFernsteuerung::keysym(uint32_t keysym, bool gedrueckt) {
    eingabe(QStringLiteral("NotifyKeyboardKeysym"), {keysym, gedrueckt});
}

} // namespace fernwerk::gnome
