// Whether a file already holds exactly the bytes a save would write. Such a save can leave the
// file as it is: the result on disk is the same, and the program does not wait for the disk to
// confirm a write that changes nothing, as it would at every start for every unchanged file.
#pragma once

#include <QByteArray>
#include <QString>

namespace fernwerk {

// True only when the path names a regular file that can be read and holds exactly these bytes.
bool GleicherInhalt(const QString& pfad, const QByteArray& daten);

} // namespace fernwerk
