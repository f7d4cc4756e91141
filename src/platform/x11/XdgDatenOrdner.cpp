/*
 * Takes the first of two environment variables that yields an absolute path; an unset, empty or
 * relative value falls through to the next step.
 */
#include "platform/x11/XdgDatenOrdner.h"

#include <QDir>

namespace fernwerk {

QString XdgDatenOrdner() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    return {};
}

} // namespace fernwerk
