// The program's icon, built into the program so that its windows show it without an
// installation, and the name of its desktop entry.
#pragma once

#include <QIcon>
#include <QString>

namespace fernwerk {

// The desktop entry "de.fernwerk.Fernwerk.desktop" without its suffix.
inline const QString DesktopEintrag = QStringLiteral("de.fernwerk.Fernwerk");

// The icon in every size it is stored in; empty when the program was built without it.
QIcon ProgrammSymbol();

} // namespace fernwerk
