/*
 * Asks the shell extension about windows over the session bus and turns its replies into Fenster
 * values. Each query is a blocking call through rufen; alle reads an array of structures with
 * lesen, while fokus and anPunkt read a single one through einzeln. An error reply gives nullopt,
 * with the D-Bus error in fehler if the caller passed one.
 */
#include "GnomeFenster.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

namespace {

QDBusMessage rufen(const QString& methode, const QVariantList& argumente = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("de.fernwerk.Shell"),
                                                    QStringLiteral("/de/fernwerk/Shell"),
                                                    QStringLiteral("de.fernwerk.Shell1"), methode);
    m.setArguments(argumente);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
}

// Fields have to be read in the order and with the types of the reply. Each read moves the
// argument on to the next structure, which the loop in alle relies on.
GnomeFenster::Fenster lesen(const QDBusArgument& a) {
    GnomeFenster::Fenster f;
    a.beginStructure();
    a >> f.id >> f.anwendung >> f.titel >> f.pid >> f.art >> f.x >> f.y >> f.breite >> f.hoehe >>
        f.minimiert;
    a.endStructure();
    return f;
}

std::optional<GnomeFenster::Fenster> einzeln(const QDBusMessage& antwort, QString* fehler) {
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty()) {
        if (fehler)
            *fehler = antwort.errorName() + u' ' + antwort.errorMessage();
        return std::nullopt;
    }
    return lesen(antwort.arguments().front().value<QDBusArgument>());
}

} // namespace

std::optional<QList<GnomeFenster::Fenster>> GnomeFenster::alle(QString* fehler) {
    const QDBusMessage antwort = rufen(QStringLiteral("Windows"));
    if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().isEmpty()) {
        if (fehler)
            *fehler = antwort.errorName() + u' ' + antwort.errorMessage();
        return std::nullopt;
    }
    const QDBusArgument a = antwort.arguments().front().value<QDBusArgument>();
    QList<Fenster> liste;
    a.beginArray();
    while (!a.atEnd())
        liste.append(lesen(a));
    a.endArray();
    return liste;
}

std::optional<GnomeFenster::Fenster> GnomeFenster::warteAufFensterVon(qint64 pid, int timeoutMs) {
    std::optional<Fenster> gefunden;
    (void)QTest::qWaitFor(
        [&] {
            // The loop runs on after a match, so the last one wins: with the topmost window first
            // in the list, that is the lowest. An extension that does not answer counts as an
            // empty list, and the wait goes on.
            for (const Fenster& f : alle().value_or(QList<Fenster>{}))
                if (f.pid == pid && f.art == u"normal" && !f.minimiert && f.breite > 0)
                    gefunden = f;
            return gefunden.has_value();
        },
        timeoutMs);
    return gefunden;
}

std::optional<GnomeFenster::Fenster> GnomeFenster::fokus(QString* fehler) {
    return einzeln(rufen(QStringLiteral("FocusWindow")), fehler);
}

std::optional<GnomeFenster::Fenster> GnomeFenster::anPunkt(int x, int y, QString* fehler) {
    return einzeln(rufen(QStringLiteral("WindowAt"), {x, y}), fehler);
}

// An error reply counts as not activated, the same as a reply of false.
bool GnomeFenster::aktivieren(quint64 id) {
    const QDBusMessage antwort = rufen(QStringLiteral("Activate"), {QVariant::fromValue(id)});
    return antwort.type() == QDBusMessage::ReplyMessage && !antwort.arguments().isEmpty() &&
           antwort.arguments().front().toBool();
}
