// The copy of a file's new content that a write in place keeps until the file holds all of it.
// A folder that can hold no temporary file has its files overwritten in place, and a program that
// ends part-way through (a crash, a kill, a full disk) would leave a file of new bytes over old
// ones. The copy lies in the temporary folder, beside the lock that guards such a folder, and is
// removed once the file is complete; a copy that is still there says that the file may not be.
#pragma once

#include <QString>

namespace fernwerk {

// The name under which a storage folder's lock, channel and copies lie in shared places: the
// same for every path that leads to the folder.
QString OrdnerKennung(const QString& ordner);

// Where the copy for the file at this path is kept.
QString ZwischenkopiePfad(const QString& pfad);

// A copy is believed only when it is a plain file of this user: anyone may leave a file under
// any name in a shared temporary folder.
bool EigeneZwischenkopie(const QString& kopie);

} // namespace fernwerk
