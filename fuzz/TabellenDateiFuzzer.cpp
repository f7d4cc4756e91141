// Feeds arbitrary bytes to the table reader, as a step table and as a block list. Beyond the
// sanitizers it checks what the reader promises: a refused stream leaves the table as it was
// (refused by the header) or empty, and whatever it accepts is written and read back unchanged.
#include "storage/TabellenDatei.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace fernwerk;

namespace {

std::unique_ptr<Tabelle> neueTabelle(int spalten) {
    QStringList namen;
    for (int s = 0; s < spalten; ++s)
        namen << QString("Spalte%1").arg(s);
    return std::make_unique<Tabelle>("Tabelle", namen, namen);
}

QByteArray speichern(const Tabelle& tabelle) {
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(tabelle, puffer);
    return puffer.data();
}

void pruefe(bool bedingung) {
    if (!bedingung)
        std::abort();
}

void eineTabelle(const QByteArray& bytes, int spalten) {
    const std::vector<TabellenZeile> vorher = {{{QString("vorher")}, {}}};
    auto t = neueTabelle(spalten);
    t->ersetzeZeilen(vorher);

    QBuffer puffer;
    puffer.setData(bytes);
    puffer.open(QIODevice::ReadOnly);
    try {
        LoadFromStream(*t, puffer);
    } catch (const TabellenDateiFehler&) {
        const bool kopfAbgelehnt =
            bytes.size() < 8 || qFromLittleEndian<int32_t>(bytes.constData() + 4) != bytes.size();
        pruefe(kopfAbgelehnt ? t->anzahlZeilen() == 1 && t->zeilen()[0].zellen[0] == "vorher"
                             : t->anzahlZeilen() == 0);
        return;
    }

    const QByteArray geschrieben = speichern(*t);
    auto wieder = neueTabelle(spalten);
    QBuffer zurueck;
    zurueck.setData(geschrieben);
    zurueck.open(QIODevice::ReadOnly);
    LoadFromStream(*wieder, zurueck); // an error here escapes and counts as a finding
    pruefe(wieder->zeilen() == t->zeilen());
    pruefe(speichern(*wieder) == geschrieben);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    eineTabelle(bytes, 3);
    eineTabelle(bytes, 1);
    return 0;
}
