// How the program entry tells of a start that cannot go on: a line on stderr and, on Windows,
// where a window program has no console to show stderr, a message box as well.
#pragma once

#include <QString>

namespace fernwerk {

// Writes "fernwerk: <text>" to stderr and shows the text as StartFehlerZeigen does.
void StartFehlerMelden(const QString& text);

// On Windows shows the text in a message box and returns once the user has closed it; elsewhere
// does nothing. Works before and after the application object exists.
void StartFehlerZeigen(const QString& text);

} // namespace fernwerk
