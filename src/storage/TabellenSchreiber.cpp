// Writing the table stream format: header, data section with one UTF-16 record per row,
// structure section with the row blocks and the root block.
#include "storage/ByteWriter.h"
#include "storage/TabellenDatei.h"
#include "storage/TabellenDateiMeldungen.h"
#include "storage/TabellenFormat.h"

#include <QtEndian>

namespace fernwerk {

namespace fmt = tabellenformat;

namespace {

void text8(ByteWriter& out, std::string_view text) {
    out.int32(static_cast<int32_t>(text.size()));
    out.bytes(text);
}

void text16(ByteWriter& out, const QString& text) {
    out.int32(static_cast<int32_t>(text.size()));
    out.utf16(text);
}

// The state word keeps every flag the row or root carries; the flags that announce a field are
// added wherever that field has something to say, and each flag present brings its field.
void zustand(ByteWriter& out, uint16_t status, uint8_t pruefByte, int32_t hoehe, int32_t kinder) {
    if (pruefByte != 0)
        status |= fmt::nsCheck;
    if (hoehe != 0)
        status |= fmt::nsHeightAssigned;
    if (kinder > 0)
        status |= fmt::nsHasChildren;
    out.uint16(status);
    if (status & fmt::nsCheck)
        out.byte(pruefByte);
    if (status & fmt::nsHeightAssigned)
        out.int32(hoehe);
    if (status & fmt::nsHasChildren)
        out.int32(kinder);
}

} // namespace

void SaveToStream(const Tabelle& tabelle, QIODevice& geraet) {
    if (!geraet.seek(0))
        StreamSchreibfehler();
    ByteWriter out(geraet, &StreamSchreibfehler);
    // Until the end the length field holds the old size, which no complete file can match.
    out.uint16(0);
    out.uint16(fmt::version);
    out.int32(static_cast<int32_t>(geraet.size()));

    const int spalten = tabelle.anzahlSpalten();
    text8(out, fmt::abschnittsKennung);
    out.int32(spalten);
    for (int s = 0; s < spalten; ++s)
        text8(out, fmt::textWertTyp);

    const std::vector<TabellenZeile>& zeilen = tabelle.zeilen();
    const auto anzahl = static_cast<int32_t>(zeilen.size());
    out.int32(anzahl);
    for (const TabellenZeile& zeile : zeilen) {
        out.bytes(fmt::markerUtf16);
        out.byte(0);
        for (int s = 0; s < spalten; ++s) {
            const Zelle& zelle = zeile.zellen.at(s);
            out.byte(zelle ? 0 : 1);
            if (zelle)
                text16(out, *zelle);
        }
    }

    out.int32(anzahl);
    for (int32_t k = 0; k < anzahl; ++k) {
        const ZeilenAttribute& a = zeilen[k].attribute;
        out.int32(k);
        zustand(out, a.status, a.pruefByte, a.hoehe, 0);
        for (int32_t bild : a.bildIndizes)
            out.int32(bild);
    }
    // The root's child flag follows the rows present, so an emptied table gets the short root.
    const WurzelAttribute& w = tabelle.wurzel();
    zustand(out, static_cast<uint16_t>(w.status & ~fmt::nsHasChildren), w.pruefByte, w.hoehe,
            anzahl);
    out.flush();

    const qint64 groesse = geraet.size();
    char laenge[4];
    qToLittleEndian<int32_t>(static_cast<int32_t>(groesse), laenge);
    if (!geraet.seek(4) || geraet.write(laenge, sizeof laenge) != qint64(sizeof laenge) ||
        !geraet.seek(groesse))
        StreamSchreibfehler();
}

} // namespace fernwerk
