// fernwerk-anruf: sends one call datagram with a given caller number, as a telephone system would,
// to try out a running Fernwerk without a telephone.
#include "AnrufDatagramm.h"
#include "app/Aufrufoptionen.h"
#include "app/EinzigeKopie.h"
#include "intake/PortFeld.h"
#include "intake/UdpEmpfaenger.h"
#include "storage/IniDatei.h"

#if defined(_WIN32)
#include "platform/win32/Win32Desktop.h"
#elif defined(__unix__)
#include "platform/x11/XdgDatenOrdner.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocalSocket>
#include <QTextStream>
#include <QUdpSocket>

#include <optional>

namespace {

constexpr int kFehler = 1;
// Exit code for whatever the user must change in the call, which includes a host that does not
// resolve; kFehler is left for a datagram that could not be sent.
constexpr int kBedienfehler = 2;

// One buffered stream shared by both error functions for the life of the process; each flushes it
// so that the message is out before main returns.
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

// Reads the value of --port; nothing means invalid. Leading zeros pass ("00080" gives 80), while
// "+80", " 80" and "65536" do not.
std::optional<quint16> portLesen(const QString& text) {
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // toUInt alone would also take a sign or surrounding blanks. With digits only, and at most
    // five of them, it cannot overflow, so its result needs no ok flag.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const uint wert = text.toUInt();
    if (wert == 0 || wert > 65535) // nothing can be sent to port 0
        return std::nullopt;
    return static_cast<quint16>(wert);
}

// A literal address as it is; a name through the resolver, IPv4 preferred because that is what
// telephone systems send over.
std::optional<QHostAddress> adresseAufloesen(const QString& host, QString& grund) {
    QHostAddress adresse;
    if (adresse.setAddress(host))
        return adresse;
    // Blocks until the resolver answers. grund is filled only when this function returns nothing,
    // so callers read it only then.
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

// The folder the program keeps its settings in: the same application-data folder it asks its
// desktop for, with Fernwerke/ in it.
QString speicherOrdner() {
    QString basis;
#if defined(_WIN32)
    basis = fernwerk::Win32Desktop::commonAppDataFolder();
#elif defined(__unix__)
    basis = fernwerk::XdgDatenOrdner();
#endif
    // Checked before the subfolder is appended, as an empty base would otherwise turn into
    // "/Fernwerke/" at the root of the file system. Callers take an empty result as "no settings
    // folder".
    if (basis.isEmpty())
        return {};
    return QDir::cleanPath(basis) + QStringLiteral("/Fernwerke/");
}

// The port the running copy for this storage folder has bound, asked over the channel a second
// start uses; nothing when no copy answers. An answer "aus" (listener off) gives port 0.
std::optional<quint16> laufendeKopieFragen(const QString& ordner) {
    // Limits each single wait, not the whole exchange: connecting, writing and every further piece
    // of the answer may take up to two seconds.
    constexpr int FristMs = 2000;
    QLocalSocket kanal;
    kanal.connectToServer(fernwerk::EinzigeKopie::serverName(ordner));
    if (!kanal.waitForConnected(FristMs))
        return std::nullopt;
    kanal.write(fernwerk::EinzigeKopie::PortAnfrage + '\n');
    if (!kanal.waitForBytesWritten(FristMs))
        return std::nullopt;
    // A local socket is a byte stream, so the answer can arrive in pieces; reading starts only
    // once a full line is there. A timeout or a closed connection ends the loop with no port.
    while (!kanal.canReadLine())
        if (!kanal.waitForReadyRead(FristMs))
            return std::nullopt;
    // The answer repeats the request word, then gives a port or "aus", with one blank between. Any
    // other shape, a second blank included, counts as no answer.
    const QList<QByteArray> antwort = kanal.readLine().trimmed().split(' ');
    if (antwort.size() != 2 || antwort[0] != fernwerk::EinzigeKopie::PortAnfrage)
        return std::nullopt;
    // Zero is kept apart from nothing: the caller learns that a copy is running but not listening.
    // A numeric 0 in the answer is therefore refused below.
    if (antwort[1] == "aus")
        return quint16{0};
    bool ok = false;
    const uint port = antwort[1].toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

// The port this user's Fernwerk listens on: asked of the running copy first, as its settings
// file is written only at start and close; else the port field stored in the settings file,
// else the program's own default when no setting is stored.
StandardPort standardPortErmitteln() {
    constexpr int32_t ohneEinstellung = fernwerk::PortOhneEinstellung;
    const QString ordner = speicherOrdner();
    if (ordner.isEmpty())
        return {ohneEinstellung, QStringLiteral("default, no settings folder")};
    QString zusatz;
    if (const std::optional<quint16> laufend = laufendeKopieFragen(ordner)) {
        if (*laufend != 0)
            return {*laufend, QStringLiteral("from the running Fernwerk")};
        // The search goes on to the settings file, and this note is added to whatever origin is
        // found there, so the user sees why the datagram may reach nobody.
        zusatz = QStringLiteral("; the running Fernwerk does not listen");
    }
    // Native separators are for the messages only; the file itself is opened with Qt's forward
    // slashes. Path and note go into one arg() call, so a "%2" within the path is not taken for a
    // placeholder.
    const QString pfad = QDir::toNativeSeparators(ordner + QStringLiteral("Einstellungen.ini"));
    if (!QFileInfo::exists(ordner + QStringLiteral("Einstellungen.ini")))
        return {ohneEinstellung,
                QStringLiteral("default, no settings file %1%2").arg(pfad, zusatz)};
    try {
        // A missing file was dealt with above, so that it is reported differently from one that
        // exists but makes laden or liesGanzzahl throw IniFehler.
        const fernwerk::IniDatei ini =
            fernwerk::IniDatei::laden(ordner + QStringLiteral("Einstellungen.ini"));
        const int32_t wert = ini.liesGanzzahl(QStringLiteral("Editfelder"),
                                              QStringLiteral("cxSpinEdit1"), ohneEinstellung);
        // A value outside the field's range gives the program the default port, as it does here.
        const auto port = static_cast<quint16>(
            fernwerk::PortImBereich(wert) ? wert : fernwerk::PortOhneEinstellung);
        return {port, QStringLiteral("from %1%2").arg(pfad, zusatz)};
    } catch (const fernwerk::IniFehler&) {
        return {ohneEinstellung, QStringLiteral("default, %1 cannot be read%2").arg(pfad, zusatz)};
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fernwerk-anruf"));
    QCoreApplication::setApplicationVersion(fernwerk::ProgrammVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends one call datagram to a Fernwerk listener, as a telephone system does for an "
        "incoming call.\n"
        "The datagram is a line of '#'-separated fields with NUMBER as the seventh field; a "
        "number holding blanks, '#' or double quotes is sent in double quotes.\n"
        "Put '--' before a number that starts with '-'."));
    const QCommandLineOption hilfe = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption hostOption(
        QStringList{QStringLiteral("host")},
        QStringLiteral("Host name or address of the listener (default: localhost)."),
        QStringLiteral("HOST"), QStringLiteral("localhost"));
    const QCommandLineOption portOption(
        QStringList{QStringLiteral("port")},
        QStringLiteral("UDP port of the listener, 1 to 65535 (default: the port of the user's "
                       "running Fernwerk, else the one stored in its settings, "
                       "Einstellungen.ini, else 100)."),
        QStringLiteral("PORT"));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.addPositionalArgument(QStringLiteral("NUMBER"),
                                 QStringLiteral("The caller's number, e.g. 030123456."));

    // parse() hands errors back, where process() would print them and exit by itself; this way
    // they get the same form and exit code as the other usage errors. An unknown option is
    // reported even beside --help.
    if (!parser.parse(QCoreApplication::arguments()))
        return bedienfehler(parser.errorText());
    // Help and version are answered before the positional arguments are checked, since neither
    // needs a NUMBER.
    if (parser.isSet(hilfe)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "fernwerk-anruf " << QCoreApplication::applicationVersion() << "\n";
        return 0;
    }
    const QStringList positionen = parser.positionalArguments();
    if (positionen.isEmpty())
        return bedienfehler(QStringLiteral("no NUMBER given."));
    if (positionen.size() > 1)
        return bedienfehler(QStringLiteral("only one NUMBER may be given, got %1 arguments.")
                                .arg(positionen.size()));
    // Trimming serves this test only: a number of nothing but blanks is refused, while " 030" is
    // sent with its blank, in quotes.
    if (positionen.constFirst().trimmed().isEmpty())
        return bedienfehler(QStringLiteral("the NUMBER must not be empty."));
    // With --port given only herkunft is used from this; the port to send to is always taken from
    // the optional below.
    StandardPort standard{0, QString()};
    std::optional<quint16> port;
    if (parser.isSet(portOption)) {
        port = portLesen(parser.value(portOption));
        standard.herkunft = QStringLiteral("given");
    } else {
        // Asked only without --port, so a given port needs neither a running copy nor a settings
        // file. This branch always yields a port, so the check below can fail only for a given
        // one.
        standard = standardPortErmitteln();
        port = standard.port;
    }
    if (!port)
        return bedienfehler(QStringLiteral("invalid port '%1': it must be a number from 1 to "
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
    // The limit is on the whole datagram, not the number: the fixed fields and separators take 45
    // bytes, so 030123456 makes 54. Quoting adds two more, and one for each quote inside.
    if (datagramm.size() > fernwerk::UdpEmpfaenger::MaxDatagrammGroesse)
        return bedienfehler(QStringLiteral("the number is too long: the datagram would have %1 "
                                           "bytes, the listener takes at most %2.")
                                .arg(datagramm.size())
                                .arg(fernwerk::UdpEmpfaenger::MaxDatagrammGroesse));

    QString grund;
    // Comes after all checks of the arguments, because a lookup can take a while and a mistyped
    // number or port should be reported at once.
    const auto adresse = adresseAufloesen(host, grund);
    if (!adresse)
        return bedienfehler(QStringLiteral("cannot resolve host '%1': %2").arg(host, grund));

    QUdpSocket socket;
    // The result is -1 on failure, else the bytes handed over, so one comparison covers both.
    // Success means that the system took the datagram; UDP does not tell whether a listener
    // received it.
    if (socket.writeDatagram(datagramm, *adresse, *port) != datagramm.size())
        return fehler(QStringLiteral("cannot send to %1 port %2: %3")
                          .arg(adresse->toString())
                          .arg(*port)
                          .arg(socket.errorString()));
    // The datagram is pure ASCII by now, so it prints exactly as sent, quotes included. The origin
    // of the port stands beside it, as a wrong port gives no error of its own.
    QTextStream(stdout) << "Sent to " << adresse->toString() << " port " << *port << " ("
                        << standard.herkunft << "): " << QString::fromLatin1(datagramm) << "\n";
    return 0;
}
