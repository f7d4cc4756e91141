// Small helpers shared by the window's handlers: the log line writer and the cell helpers.
#pragma once

#include "model/Zellen.h"

#include <QTime>

class QPlainTextEdit;

namespace fernwerk {

// "hh:nn:ss:zzz" of the given local time.
QString LogStempel(const QTime& zeit);
// When the flag is set, appends "<" + stamp + ">: " + text as a new last line of the panel (of a
// held log panel, once it is released), stamped with the time of this call.
void LogZeile(QPlainTextEdit* panel, const QString& text, bool flag);

} // namespace fernwerk
