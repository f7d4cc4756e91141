// Reading and writing a table in its stream format: the file behind each step table and the
// block list. Failures are raised as TabellenDateiFehler carrying the user-visible message.
#pragma once

#include "model/Tabelle.h"
#include "storage/DateiErsetzen.h"

#include <QIODevice>
#include <QString>

#include <stdexcept>

namespace fernwerk {

class TabellenDateiFehler : public std::runtime_error {
public:
    explicit TabellenDateiFehler(const QString& meldung);
    QString meldung() const { return QString::fromUtf8(what()); }
};

// Writes the whole table from position 0 of a seekable device and leaves the position at its
// end. The table is not changed.
void SaveToStream(const Tabelle& tabelle, QIODevice& geraet);
// Reads a table from the device's current position. On success the table holds exactly the
// stream's rows; a stream refused by its header leaves it unchanged, any later failure empty.
void LoadFromStream(Tabelle& tabelle, QIODevice& geraet);

// Saves through a temporary file that replaces the old one only once every byte is on disk; in a
// folder where no temporary file can be made, straight into the existing file, with a complete
// copy kept at ZwischenkopiePfad until the file holds the table (see DateiInhaltErsetzen). A file
// that already holds the table is not touched. The write in place can be replaced for tests.
void SaveToFile(const Tabelle& tabelle, const QString& pfad,
                const AnOrtSchreiben& anOrtSchreiben = {});
// Refuses, besides a damaged file, one whose rows share records so much that a save of them
// would write more than four times the file's size (plus 4 KiB).
void LoadFromFile(Tabelle& tabelle, const QString& pfad);

// Loads the table of a file as the program left it: where a write in place stopped before the
// file held the whole table, from the copy that write kept. True when the table came from the
// copy; the copy stays until a save has written the file.
bool TabelleLaden(Tabelle& tabelle, const QString& pfad);

} // namespace fernwerk
