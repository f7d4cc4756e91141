// Small fixtures for the table file tests: the two kinds of table and byte-level save and load.
#pragma once

#include "model/Zellen.h"
#include "storage/TabellenDatei.h"

#include <QBuffer>

#include <memory>
#include <optional>
#include <vector>

namespace fernwerk::test {

inline std::unique_ptr<Tabelle> neueSchrittTabelle() {
    return std::make_unique<Tabelle>(
        "Tabelle_WA1", QStringList{"Tabelle_WA1_Befehl", "Tabelle_WA1_X", "Tabelle_WA1_Y"},
        QStringList{"Befehl", "X:", "Y:"});
}

inline std::unique_ptr<Tabelle> neueSperrliste() {
    return std::make_unique<Tabelle>("Tabelle_Sperrliste",
                                     QStringList{"Tabelle_SperrlisteTelefonnummer"},
                                     QStringList{"Telefonnummer"});
}

inline TabellenZeile zeile(std::vector<Zelle> zellen, ZeilenAttribute attribute = {}) {
    return TabellenZeile{std::move(zellen), attribute};
}

inline QByteArray speichern(const Tabelle& tabelle) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(tabelle, puffer);
    return puffer.data();
}

// Loads the bytes; returns the error's message, or nothing on success.
inline std::optional<QString> laden(Tabelle& tabelle, const QByteArray& bytes) {
    QByteArray kopie = bytes;
    QBuffer puffer(&kopie);
    puffer.open(QIODevice::ReadOnly);
    try {
        LoadFromStream(tabelle, puffer);
    } catch (const TabellenDateiFehler& f) {
        return f.meldung();
    }
    return std::nullopt;
}

} // namespace fernwerk::test
