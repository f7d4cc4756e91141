/*
 * Turns argv into a decision: start the window, or end with an exit code and texts.
 * AufrufAuswerten decides from a string list alone and writes nothing; AufrufoptionenAuswerten
 * feeds it argv, prints both texts and hands the exit code back. Qt's options are declared to the
 * parser just so that it accepts them; their values are not read here.
 */
#include "app/Aufrufoptionen.h"
#include "app/StartFehler.h"

#include "Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace fernwerk {

namespace {

constexpr int kBedienfehler = 2;

// Options QGuiApplication, QApplication and the xcb platform plugin take out of argv themselves.
// A session manager restarts the program with -session, so these must not be refused.
constexpr const char* kQtOptionenMitWert =
    "platform platformpluginpath platformtheme plugin qwindowgeometry geometry qwindowtitle title "
    "qwindowicon icon session display name visual style stylesheet qmljsdebugger";
// These take no value. Names are split at single spaces, so a doubled space would produce an empty
// option name.
constexpr const char* kQtSchalter = "reverse testability widgetcount nograb dograb";

QString hilfeText() {
    return QStringLiteral(
        "Usage: fernwerk [options]\n"
        "Listens for the UDP datagram a telephone system sends for every incoming\n"
        "call, puts the caller's number on the clipboard and, in automatic mode,\n"
        "types it into a messenger window by replaying a recorded sequence of\n"
        "clicks, key presses and waits.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n"
        "Qt's own options (-display, -platform, -session, ...) are passed on to Qt.\n"
        "\n"
        "Settings and tables are kept in $XDG_DATA_HOME/Fernwerke/\n"
        "(default ~/.local/share/Fernwerke/). Hold the right Ctrl key while Fernwerk\n"
        "starts to put its window at the top left corner of the screen.\n");
}

Aufruf bedienfehler(const QString& meldung) {
    return Aufruf{
        kBedienfehler, QString(),
        QStringLiteral("fernwerk: %1\nTry 'fernwerk --help' for more information.\n").arg(meldung)};
}

} // namespace

QString ProgrammVersion() {
    return QStringLiteral(FERNWERK_VERSION);
}

Aufruf AufrufAuswerten(const QStringList& argumente) {
    if (argumente.isEmpty()) // started without even a program name: nothing asked for
        return Aufruf{};
    QCommandLineParser parser;
    // Qt's options are single-dash words (-display :0); GNU style (--help) works as well.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption hilfe(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(hilfe);
    parser.addOption(version);
    // The value name makes the parser take the next word as the option's value. Without it, the
    // ":0" of "-display :0" would count as a positional argument and be refused below.
    for (const QString& name : QString::fromLatin1(kQtOptionenMitWert).split(u' ')) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : QString::fromLatin1(kQtSchalter).split(u' ')) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse() only reports a failure, while process() would print and exit by itself. An unknown
    // option is refused even next to --help.
    if (!parser.parse(argumente))
        return bedienfehler(parser.errorText());
    // Help wins over version, and both win over stray words: "-h -v x" prints the help and ends
    // with 0.
    if (parser.isSet(hilfe))
        return Aufruf{0, hilfeText(), QString()};
    if (parser.isSet(version))
        return Aufruf{0, QStringLiteral("fernwerk " FERNWERK_VERSION "\n"), QString()};
    if (!parser.positionalArguments().isEmpty())
        return bedienfehler(QStringLiteral("unexpected argument '%1'.")
                                .arg(parser.positionalArguments().constFirst()));
    return Aufruf{};
}

std::optional<int> AufrufoptionenAuswerten(int argc, char** argv) {
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente << QString::fromLocal8Bit(argv[i]);
    const Aufruf aufruf = AufrufAuswerten(argumente);
    // An empty text writes nothing, so a normal start leaves both streams untouched.
    std::fputs(aufruf.ausgabe.toLocal8Bit().constData(), stdout);
    std::fputs(aufruf.fehler.toLocal8Bit().constData(), stderr);
    // A window program on Windows has no console that would show a usage error.
    if (!aufruf.fehler.isEmpty())
        StartFehlerZeigen(aufruf.fehler.trimmed());
    // Still without a value on a normal start, which tells the caller to go on.
    return aufruf.exitCode;
}

} // namespace fernwerk
