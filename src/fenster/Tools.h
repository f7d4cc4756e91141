// Small helpers shared by the window's handlers: the log line writer and the cell helpers.
#pragma once

#include "model/Zellen.h"

#include <QTime>

class QPlainTextEdit;

namespace fernwerk {

// "hh:nn:ss:zzz" of the given local time.
QString LogStempel(const QTime& zeit);
// The text with each control character (U+0000 to U+001F, U+007F) written out as an escape:
// \n, \r, \t, else \x and two hex digits. A text from outside then stays on its one log line
// and cannot pass itself off as lines of the program.
QString SteuerzeichenSichtbar(const QString& text);
// When the flag is set, appends "<" + stamp + ">: " + text as a new last line of the panel (of a
// held log panel, once it is released), stamped with the time of this call.
void LogZeile(QPlainTextEdit* panel, const QString& text, bool flag);

} // namespace fernwerk
