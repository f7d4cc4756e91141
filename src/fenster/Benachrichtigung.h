// Desktop notifications: what the user must hear of while the window is covered, such as a
// call that could not be typed.
#pragma once

#include <QString>

namespace fernwerk {

// Linux: a freedesktop notification over the session bus (nothing without one); Windows: a
// message from the program's icon in the notification area. Returns at once.
void DesktopBenachrichtigen(const QString& titel, const QString& text);

} // namespace fernwerk
