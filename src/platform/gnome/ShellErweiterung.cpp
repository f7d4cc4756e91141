/*
 * Puts each question to the shell as one blocking method call on the session bus and unpacks the
 * reply into the program's own types. The calls all go through rufen, and anything but a reply
 * message becomes nullopt or false. One window and a list of windows share the same reader, lesen.
 * The stop key also comes back the other way: a bus signal reaches a slot, which runs the stored
 * handler.
 */
#include "platform/gnome/ShellErweiterung.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

namespace fernwerk::gnome {

namespace {

const QString Dienst = QStringLiteral("de.fernwerk.Shell");
const QString Pfad = QStringLiteral("/de/fernwerk/Shell");
const QString Schnittstelle = QStringLiteral("de.fernwerk.Shell1");
// The shell answers within milliseconds unless it hangs; the gate must not hang with it.
constexpr int FristMs = 1000;

QDBusMessage rufen(const QString& methode, const QList<QVariant>& argumente = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, methode);
    m.setArguments(argumente);
    // Block waits without running the event loop, so no slot of this thread runs meanwhile. A
    // timeout comes back as an error message, which is why callers test type().
    return QDBusConnection::sessionBus().call(m, QDBus::Block, FristMs);
}

FensterArt art(const QString& text) {
    if (text == QLatin1String("dialog"))
        return FensterArt::Dialog;
    if (text == QLatin1String("popup"))
        return FensterArt::Popup;
    return FensterArt::Normal;
}

// (tssxsiiiib): id, application, title, pid, kind, x, y, width, height, minimised.
FensterLage lesen(const QDBusArgument& a) {
    quint64 id = 0;
    QString anwendung, titel, artText;
    qint64 pid = 0;
    int32_t x = 0, y = 0, breite = 0, hoehe = 0;
    bool minimiert = false;
    a.beginStructure();
    // Values are read strictly in sequence, so order and integer widths must match the signature
    // above.
    a >> id >> anwendung >> titel >> pid >> artText >> x >> y >> breite >> hoehe >> minimiert;
    a.endStructure();
    FensterLage lage;
    lage.info.fenster = static_cast<WindowHandle>(id);
    // With id 0 the application, title, pid and kind keep their defaults; place and minimised
    // state are still filled in.
    if (id != 0) {
        lage.info.anwendung = anwendung;
        lage.info.titel = titel;
        lage.info.prozess = pid;
        lage.info.art = art(artText);
    }
    lage.innen = {x, y, breite, hoehe};
    lage.minimiert = minimiert;
    return lage;
}

// nullopt means no usable answer; a reply with id 0 still yields a value.
std::optional<FensterLage> einFenster(const QDBusMessage& antwort) {
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty())
        return std::nullopt;
    return lesen(antwort.arguments().at(0).value<QDBusArgument>());
}

} // namespace

// Any reply to Pointer counts, whatever it holds; warum is written only on failure.
bool ShellErweiterung::antwortet(QString* warum) {
    const QDBusMessage antwort = rufen(QStringLiteral("Pointer"));
    if (antwort.type() == QDBusMessage::ReplyMessage)
        return true;
    if (warum)
        *warum = antwort.errorName();
    return false;
}

std::optional<FensterLage> ShellErweiterung::fensterBei(Punkt p) {
    return einFenster(rufen(QStringLiteral("WindowAt"), {p.x, p.y}));
}

std::optional<FensterLage> ShellErweiterung::fokusFenster() {
    return einFenster(rufen(QStringLiteral("FocusWindow")));
}

std::optional<std::vector<FensterLage>> ShellErweiterung::fenster() {
    const QDBusMessage antwort = rufen(QStringLiteral("Windows"));
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty())
        return std::nullopt;
    std::vector<FensterLage> liste;
    // Const selects the reading overload of endArray; the non-const one belongs to writing. An
    // empty array gives an empty list, not nullopt.
    const QDBusArgument a = antwort.arguments().at(0).value<QDBusArgument>();
    a.beginArray();
    while (!a.atEnd())
        liste.push_back(lesen(a));
    a.endArray();
    return liste;
}

std::optional<Zeiger> ShellErweiterung::zeiger() {
    const QDBusMessage antwort = rufen(QStringLiteral("Pointer"));
    // The pointer comes as three separate arguments, x, y and mask, not as a structure.
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().size() < 3)
        return std::nullopt;
    const QList<QVariant> a = antwort.arguments();
    return Zeiger{{a[0].toInt(), a[1].toInt()}, a[2].toUInt()};
}

std::optional<uint32_t> ShellErweiterung::leerlaufMs() {
    const QDBusMessage antwort = rufen(QStringLiteral("IdleMs"));
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty())
        return std::nullopt;
    // Clamped before narrowing: 5,000,000,000 ms gives 4,294,967,294 instead of wrapping to
    // 705,032,704.
    return static_cast<uint32_t>(
        std::min<qulonglong>(antwort.arguments()[0].toULongLong(), UINT32_MAX - 1));
}

bool ShellErweiterung::aktivieren(WindowHandle fenster) {
    const QDBusMessage antwort =
        rufen(QStringLiteral("Activate"), {QVariant::fromValue(quint64{fenster})});
    // value(0) of an empty list is an invalid QVariant, so a reply without arguments reads as
    // false.
    return antwort.type() == QDBusMessage::ReplyMessage && antwort.arguments().value(0).toBool();
}

bool ShellErweiterung::bildAbwarten() {
    return rufen(QStringLiteral("Settle")).type() == QDBusMessage::ReplyMessage;
}

// The extension sends the stop key only to the program that holds it. Listened for from the
// first grab on, by the one object that grabs.
bool ShellErweiterung::stopTasteHalten(bool halten) {
    // Connected before the grab, so that no press after it is missed. After a failed connect the
    // flag stays false and the next grab tries again; letting go keeps the connection.
    if (halten && !stopTasteVerbunden_)
        stopTasteVerbunden_ = QDBusConnection::sessionBus().connect(Dienst, Pfad, Schnittstelle,
                                                                    QStringLiteral("StopKey"), this,
                                                                    SLOT(stopTasteGedrueckt()));
    const QDBusMessage antwort = rufen(QStringLiteral("GrabStopKey"), {halten});
    return antwort.type() == QDBusMessage::ReplyMessage && antwort.arguments().value(0).toBool();
}

void ShellErweiterung::stopTasteGedrueckt() {
    // Calling an empty std::function would throw, and the signal may come with no handler set.
    if (stopTaste_)
        stopTaste_();
}

} // namespace fernwerk::gnome
