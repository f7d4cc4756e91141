/*
 * Sends pointer and key events to the GNOME session over mutter's D-Bus interfaces for remote
 * desktop and screen cast. The constructor opens a remote-desktop session, ties a screen cast to
 * it, takes a stream of the monitor and starts the session; later events go through rufen to
 * session_, and pointer positions also name stream_. Nothing here throws: a failure is kept in
 * error_, so read error() after constructing and again after sending events.
 */
#include "GnomeEingabe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString RemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString ScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
constexpr int KnopfLinks = 0x110;      // BTN_LEFT
constexpr quint32 ShiftLinks = 0xffe1; // XK_Shift_L
constexpr quint32 TasteAlt = 56;       // KEY_LEFTALT
constexpr quint32 TasteEins = 2;       // KEY_1

// Blocks for up to 10 s; a refused call or a timeout comes back as an error message, not as an
// exception.
QDBusMessage dbusRufen(const QString& dienst, const QString& pfad, const QString& schnittstelle,
                       const QString& methode, const QVariantList& argumente) {
    QDBusMessage m = QDBusMessage::createMethodCall(dienst, pfad, schnittstelle, methode);
    m.setArguments(argumente);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

// An error reply or one without arguments gives an empty path, which the constructor takes as
// failure.
QString pfad(const QDBusMessage& antwort) {
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty())
        return {};
    return antwort.arguments().front().value<QDBusObjectPath>().path();
}

} // namespace

// Gets a stream on the virtual monitor and presses Shift once: the first keys of a new session
// get lost otherwise.
GnomeEingabe::GnomeEingabe() {
    session_ = pfad(dbusRufen(RemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                              RemoteDesktop, QStringLiteral("CreateSession"), {}));
    if (session_.isEmpty()) {
        error_ = QStringLiteral("no remote-desktop session");
        return;
    }
    // The screen cast is tied to this session by its SessionId. Get wraps the value in a variant,
    // hence the QDBusVariant on the next line.
    const QDBusMessage id =
        dbusRufen(RemoteDesktop, session_, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("Get"),
                  {RemoteDesktop + QStringLiteral(".Session"), QStringLiteral("SessionId")});
    const QString sessionId = id.arguments().value(0).value<QDBusVariant>().variant().toString();
    const QString cast =
        pfad(dbusRufen(ScreenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), ScreenCast,
                       QStringLiteral("CreateSession"),
                       {QVariantMap{{QStringLiteral("remote-desktop-session-id"), sessionId}}}));
    stream_ = pfad(dbusRufen(
        ScreenCast, cast, ScreenCast + QStringLiteral(".Session"), QStringLiteral("RecordMonitor"),
        {QStringLiteral("Meta-0"),
         QVariantMap{{QStringLiteral("cursor-mode"), QVariant::fromValue(2u)}}}));
    if (cast.isEmpty() || stream_.isEmpty()) {
        error_ = QStringLiteral("no screen-cast stream on the monitor Meta-0");
        return;
    }
    // rufen has already put the D-Bus error in error_; the text set here replaces it.
    if (!rufen(QStringLiteral("Start"), {})) {
        error_ = QStringLiteral("the remote-desktop session did not start");
        return;
    }
    QTest::qWait(300); // pipewire announces the stream
    keysym(ShiftLinks, true);
    keysym(ShiftLinks, false);
    QTest::qWait(200);
}

// session_ is set before the later steps of the constructor, so a session that was opened is
// stopped even when one of those failed.
GnomeEingabe::~GnomeEingabe() {
    if (!session_.isEmpty())
        rufen(QStringLiteral("Stop"), {});
}

bool GnomeEingabe::rufen(const QString& methode, const QVariantList& argumente) {
    const QDBusMessage antwort = dbusRufen(
        RemoteDesktop, session_, RemoteDesktop + QStringLiteral(".Session"), methode, argumente);
    if (antwort.type() == QDBusMessage::ReplyMessage)
        return true;
    // Only the first failure is kept, so calls that fail as a consequence do not hide the cause.
    if (error_.isEmpty())
        error_ = methode + QStringLiteral(": ") + antwort.errorMessage();
    return false;
}

// The position counts within the stream. It goes out as doubles because D-Bus would send an int
// under another type.
void GnomeEingabe::zeigerAuf(int x, int y) {
    rufen(QStringLiteral("NotifyPointerMotionAbsolute"),
          {stream_, static_cast<double>(x), static_cast<double>(y)});
}

// The button events carry no position and act where the pointer is, so the motion goes first and
// gets 100 ms to arrive.
void GnomeEingabe::klick(int x, int y) {
    zeigerAuf(x, y);
    QTest::qWait(100);
    rufen(QStringLiteral("NotifyPointerButton"), {KnopfLinks, true});
    rufen(QStringLiteral("NotifyPointerButton"), {KnopfLinks, false});
}

void GnomeEingabe::keysym(quint32 keysym, bool gedrueckt) {
    rufen(QStringLiteral("NotifyKeyboardKeysym"), {keysym, gedrueckt});
}

void GnomeEingabe::keycode(quint32 code) {
    rufen(QStringLiteral("NotifyKeyboardKeycode"), {code, true});
    rufen(QStringLiteral("NotifyKeyboardKeycode"), {code, false});
}

// By the keys' places, as a user presses it: on fr the key that types "&" is the one with the
// "1", and a keysym 1 would come with the Shift that fr needs for it.
void GnomeEingabe::altEins() {
    rufen(QStringLiteral("NotifyKeyboardKeycode"), {TasteAlt, true});
    keycode(TasteEins);
    rufen(QStringLiteral("NotifyKeyboardKeycode"), {TasteAlt, false});
}

void GnomeEingabe::kombination(std::initializer_list<quint32> keysyms) {
    for (quint32 k : keysyms)
        keysym(k, true);
    // The first key, usually the modifier, stays down until the others are up.
    for (auto k = std::rbegin(keysyms); k != std::rend(keysyms); ++k)
        keysym(*k, false);
}
