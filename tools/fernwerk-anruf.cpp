// fernwerk-anruf: sends one call datagram with a given caller number, as a telephone system would,
// to try out a running Fernwerk without a telephone.
#include "automation/AnrufDatagramm.h"
#include "intake/UdpEmpfaenger.h"
#include "storage/IniDatei.h"

#if defined(__unix__)
#include "platform/x11/XdgDatenOrdner.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QTextStream>
#include <QUdpSocket>

#include <optional>

namespace {

constexpr int kFehler = 1;
constexpr int kBedienfehler = 2;

QTextStream& fehlerAusgabe() {
    static QTextStream s(stderr);
    return s;
}

int bedienfehler(const QString& meldung) {
    fehlerAusgabe() << "fernwerk-anruf: " << meldung << "\n"
                    << "Try 'fernwerk-anruf --help' for more information.\n";
    fehlerAusgabe().flush();
    return kBedienfehler;
}

int fehler(const QString& meldung) {
    fehlerAusgabe() << "fernwerk-anruf: " << meldung << "\n";
    fehlerAusgabe().flush();
    return kFehler;
}

std::optional<quint16> portLesen(const QString& text) {
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const uint wert = text.toUInt();
    if (wert > 65535)
        return std::nullopt;
    return static_cast<quint16>(wert);
}

// A literal address as it is; a name through the resolver, IPv4 preferred because that is what
// telephone systems send over.
std::optional<QHostAddress> adresseAufloesen(const QString& host, QString& grund) {
    QHostAddress adresse;
    if (adresse.setAddress(host))
        return adresse;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        grund = info.error() != QHostInfo::NoError ? info.errorString()
                                                   : QStringLiteral("no address found");
        return std::nullopt;
    }
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return info.addresses().constFirst();
}

struct StandardPort {
    quint16 port;
    QString herkunft; // said after the port, so that a wrong port shows where it came from
};

// The port the program listens on when started by this user: the port field stored in its
// settings file, else the program's own default when no setting is stored.
StandardPort standardPortErmitteln() {
    constexpr int32_t ohneEinstellung = 100;
    QString ordner;
#if defined(__unix__)
    ordner = fernwerk::XdgDatenOrdner();
#endif
    if (ordner.isEmpty())
        return {ohneEinstellung, QStringLiteral("default, no settings folder")};
    const QString pfad = ordner + QStringLiteral("/Fernwerke/Einstellungen.ini");
    try {
        const fernwerk::IniDatei ini = fernwerk::IniDatei::laden(pfad);
        const int32_t wert = ini.liesGanzzahl(QStringLiteral("Editfelder"),
                                              QStringLiteral("cxSpinEdit1"), ohneEinstellung);
        // The listener takes the low 16 bits of the field's value.
        const auto port = static_cast<quint16>(static_cast<uint32_t>(wert) & 0xFFFFu);
        return {port, QStringLiteral("from %1").arg(pfad)};
    } catch (const fernwerk::IniFehler&) {
        return {ohneEinstellung, QStringLiteral("default, %1 cannot be read").arg(pfad)};
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fernwerk-anruf"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends one call datagram to a Fernwerk listener, as a telephone system does for an "
        "incoming call.\n"
        "The datagram is a line of '#'-separated fields with NUMBER as the seventh field; a "
        "number holding blanks, '#' or double quotes is sent in double quotes.\n"
        "Put '--' before a number that starts with '-'."));
    const QCommandLineOption hilfe = parser.addHelpOption();
    const QCommandLineOption hostOption(
        QStringList{QStringLiteral("host")},
        QStringLiteral("Host name or address of the listener (default: localhost)."),
        QStringLiteral("HOST"), QStringLiteral("localhost"));
    const QCommandLineOption portOption(
        QStringList{QStringLiteral("port")},
        QStringLiteral("UDP port of the listener, 0 to 65535 (default: the port stored in the "
                       "user's Fernwerk settings, Einstellungen.ini, else 100)."),
        QStringLiteral("PORT"));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.addPositionalArgument(QStringLiteral("NUMBER"),
                                 QStringLiteral("The caller's number, e.g. 030123456."));

    if (!parser.parse(QCoreApplication::arguments()))
        return bedienfehler(parser.errorText());
    if (parser.isSet(hilfe)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    const QStringList positionen = parser.positionalArguments();
    if (positionen.isEmpty())
        return bedienfehler(QStringLiteral("no NUMBER given."));
    if (positionen.size() > 1)
        return bedienfehler(QStringLiteral("only one NUMBER may be given, got %1 arguments.")
                                .arg(positionen.size()));
    StandardPort standard{0, QString()};
    std::optional<quint16> port;
    if (parser.isSet(portOption)) {
        port = portLesen(parser.value(portOption));
        standard.herkunft = QStringLiteral("given");
    } else {
        standard = standardPortErmitteln();
        port = standard.port;
    }
    if (!port)
        return bedienfehler(QStringLiteral("invalid port '%1': it must be a number from 0 to "
                                           "65535.")
                                .arg(parser.value(portOption)));
    const QString host = parser.value(hostOption);
    if (host.isEmpty())
        return bedienfehler(QStringLiteral("the host must not be empty."));

    QByteArray datagramm;
    try {
        datagramm = fernwerk::AnrufDatagramm(positionen.constFirst());
    } catch (const fernwerk::UngueltigeRufnummer& e) {
        return bedienfehler(QString::fromUtf8(e.what()));
    }
    if (datagramm.size() > fernwerk::UdpEmpfaenger::MaxDatagrammGroesse)
        return bedienfehler(QStringLiteral("the number is too long: the datagram would have %1 "
                                           "bytes, the listener takes at most %2.")
                                .arg(datagramm.size())
                                .arg(fernwerk::UdpEmpfaenger::MaxDatagrammGroesse));

    QString grund;
    const auto adresse = adresseAufloesen(host, grund);
    if (!adresse)
        return bedienfehler(QStringLiteral("cannot resolve host '%1': %2").arg(host, grund));

    QUdpSocket socket;
    if (socket.writeDatagram(datagramm, *adresse, *port) != datagramm.size())
        return fehler(QStringLiteral("cannot send to %1 port %2: %3")
                          .arg(adresse->toString())
                          .arg(*port)
                          .arg(socket.errorString()));
    QTextStream(stdout) << "Sent to " << adresse->toString() << " port " << *port << " ("
                        << standard.herkunft << "): " << QString::fromLatin1(datagramm) << "\n";
    return 0;
}
