// fernwerk's command line: --help and --version answer without a display; Qt's own options
// (-display, -platform, -session, ...) pass on to Qt; anything else is a usage error.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fernwerk {

// What a command line asks for: start the window (no exit code), or end at once with the exit
// code after writing the texts.
struct Aufruf {
    std::optional<int> exitCode;
    QString ausgabe; // for stdout
    QString fehler;  // for stderr
};

// The project's version, e.g. "2.0.7"; the command-line tools say it too.
QString ProgrammVersion();

// The arguments as argv gives them, the program's name first.
Aufruf AufrufAuswerten(const QStringList& argumente);

// Evaluates argv and writes the texts; returns the exit code when the program must end here.
std::optional<int> AufrufoptionenAuswerten(int argc, char** argv);

} // namespace fernwerk
