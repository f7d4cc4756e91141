// Whether a window's title still names the page a click was recorded on. A messenger in a browser
// shares its application with every other page of that browser; its title is what tells it apart,
// and the messenger changes it all the time (unread counters, the open chat).
#pragma once

#include <QString>

namespace fernwerk {

// The title is split at " - ", " – ", " — ", " | " and " · "; each part loses counters such as
// "(3)", "[2]", "*" and the spaces around it, and a title of several parts loses its last one,
// the browser's or application's name that all its windows carry. Two titles match when they
// share a part, compared without case. An empty recorded title matches any.
bool TitelPasst(const QString& aufgenommen, const QString& jetzt);

} // namespace fernwerk
