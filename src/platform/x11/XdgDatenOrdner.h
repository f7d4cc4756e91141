// The desktop's folder for per-user application data on Linux ($XDG_DATA_HOME, else
// ~/.local/share), shared by the program and its command-line tools.
#pragma once

#include <QString>

namespace fernwerk {

// Empty when neither variable holds an absolute path.
QString XdgDatenOrdner();

} // namespace fernwerk
