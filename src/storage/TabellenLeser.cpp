// Reading the table stream format. The whole stream after the header is read into memory once;
// every count and length in it is checked against the bytes that remain before it is used, so a
// damaged or hostile file fails without large allocations, deep recursion or endless loops.
//
// Memory stays within a small multiple of the stream's size whatever the stream announces: the
// records are stepped over until the rows have named the ones they need, so records that no row
// names cost nothing, and each named record is decoded once, its texts shared by every row that
// names it. Beyond the stream's bytes the reader holds, per row, the row's table entry.
//
// Rows may share a record, and a save writes a shared record once for every row. So that a small
// file cannot become a huge one at its next save, a stream whose rows would be written as more
// than four times the stream's own size (plus 4 KiB) is refused. A file this program wrote reads
// back at its own size, and one written elsewhere at most about twice it (8-bit texts become
// UTF-16), so only sharing reaches the bound.
#include "storage/ByteReader.h"
#include "storage/TabellenDatei.h"
#include "storage/TabellenDateiMeldungen.h"
#include "storage/TabellenFormat.h"
#include "storage/Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace fernwerk {

namespace fmt = tabellenformat;

namespace {

struct ZeilenBlock {
    int32_t datensatz = 0;
    ZeilenAttribute attribute;
    int32_t kinder = 0;
};

struct Zustand {
    uint16_t status = fmt::nsCollapsed;
    uint8_t pruefByte = 0;
    int32_t hoehe = 0;
    int32_t kinder = 0;
};

class Leser {
public:
    Leser(std::string_view bytes, uint16_t version, int spalten, qint64 streamGroesse)
        : in_(bytes, &StreamLesefehler), version4_(version == fmt::version4), spalten_(spalten),
          grenze_(4 * static_cast<uint64_t>(std::max<qint64>(streamGroesse, 0)) + 4096) {}

    void lesen();
    size_t gelesen() const { return gelesen_; }

    std::vector<TabellenZeile> zeilen;
    WurzelAttribute wurzel;

private:
    void datenAbschnitt();
    void strukturAbschnitt();
    void zellenFuellen();
    bool datensatzAnfang();
    uint64_t zellen(bool utf16, std::vector<Zelle>* ziel);
    void pruefeGroesse();
    std::string_view text(bool utf16);
    Zustand zustand();
    ZeilenBlock zeilenBlock();
    void pruefeDatensatz(int32_t index);

    ByteReader in_;
    const bool version4_;
    const int spalten_;
    const uint64_t grenze_;         // the most a save of what is read may write, in bytes
    std::vector<uint64_t> groesse_; // per record that rows name, its size as written
    size_t ersterDatensatz_ = 0;    // where the records start
    int32_t anzahlDatensaetze_ = 0;
    std::vector<int32_t> datensatzVon_; // per top-level row, the record it names
    std::vector<int32_t> benoetigt_;    // the records rows name, in order, each once
    std::optional<int32_t> falscherIndex_;
    size_t gelesen_ = 0;
};

void Leser::lesen() {
    datenAbschnitt();
    strukturAbschnitt();
    gelesen_ = in_.position();
    if (falscherIndex_)
        throw TabellenDateiFehler(QStringLiteral("Ungültiger Datensatzindex %1 bei %2 Datensätzen")
                                      .arg(*falscherIndex_)
                                      .arg(anzahlDatensaetze_));
    zellenFuellen();
}

// The records are checked here but not kept: only once the rows are known does the reader go
// back for the ones they name.
void Leser::datenAbschnitt() {
    if (in_.startsWith(fmt::markerUtf16) || in_.startsWith(fmt::marker8Bit))
        in_.skip(fmt::markerUtf16.size());
    if (text(false) != fmt::abschnittsKennung)
        UngueltigesStreamFormat();
    if (in_.int32() != spalten_)
        UngueltigesStreamFormat();
    for (int s = 0; s < spalten_; ++s)
        if (text(false) != fmt::textWertTyp)
            UngueltigesStreamFormat();

    anzahlDatensaetze_ = std::max(in_.int32(), 0);
    ersterDatensatz_ = in_.position();
    for (int32_t k = 0; k < anzahlDatensaetze_; ++k)
        zellen(datensatzAnfang(), nullptr);
}

// Steps over a record's marker; whether its texts are UTF-16.
bool Leser::datensatzAnfang() {
    if (in_.startsWith(fmt::markerUtf16)) {
        in_.skip(fmt::markerUtf16.size());
        return true;
    }
    if (in_.startsWith(fmt::marker8Bit))
        in_.skip(fmt::marker8Bit.size());
    return false;
}

// Decodes each record that rows name once, in a second walk over the records that stops at the
// last one needed; every further row naming it gets a copy that shares the same texts.
void Leser::zellenFuellen() {
    std::vector<int32_t>& benoetigt = benoetigt_;
    benoetigt = datensatzVon_;
    std::sort(benoetigt.begin(), benoetigt.end());
    benoetigt.erase(std::unique(benoetigt.begin(), benoetigt.end()), benoetigt.end());
    std::vector<uint32_t> anfang(benoetigt.size());
    std::vector<uint8_t> utf16(benoetigt.size());
    groesse_.assign(benoetigt.size(), 0);
    in_.seek(ersterDatensatz_);
    for (int32_t k = 0, j = 0; j < static_cast<int32_t>(benoetigt.size()); ++k) {
        const bool u = datensatzAnfang();
        if (k == benoetigt[j]) {
            anfang[j] = static_cast<uint32_t>(in_.position());
            utf16[j] = u;
            groesse_[j] = zellen(u, nullptr);
            ++j;
            continue;
        }
        zellen(u, nullptr);
    }
    pruefeGroesse();

    std::vector<int32_t> ersteZeile(benoetigt.size(), -1);
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const auto j = static_cast<size_t>(
            std::lower_bound(benoetigt.begin(), benoetigt.end(), datensatzVon_[i]) -
            benoetigt.begin());
        if (ersteZeile[j] >= 0) {
            zeilen[i].zellen = zeilen[static_cast<size_t>(ersteZeile[j])].zellen;
            continue;
        }
        zeilen[i].zellen.resize(static_cast<size_t>(spalten_));
        in_.seek(anfang[j]);
        zellen(utf16[j] != 0, &zeilen[i].zellen);
        ersteZeile[j] = static_cast<int32_t>(i);
    }
    in_.seek(gelesen_);
}

// What a save of the rows would write: per row its record and its block, the fixed parts besides.
// Refused before any cell is decoded.
void Leser::pruefeGroesse() {
    const uint64_t kopf = 8 + 4 + fmt::abschnittsKennung.size() + 4 +
                          static_cast<uint64_t>(spalten_) * (4 + fmt::textWertTyp.size()) + 4 + 4 +
                          2 + 1 + 4 + 4;
    const uint64_t groessterBlock = 4 + 2 + 1 + 4 + 4 * fmt::anzahlBildIndizes;
    uint64_t summe = kopf;
    for (int32_t datensatz : datensatzVon_) {
        const auto j = static_cast<size_t>(
            std::lower_bound(benoetigt_.begin(), benoetigt_.end(), datensatz) - benoetigt_.begin());
        summe += groesse_[j] + groessterBlock;
        if (summe > grenze_)
            throw TabellenDateiFehler(
                QStringLiteral("Tabelle zu groß: ihre Zeilen ergäben mehr als %1 Bytes")
                    .arg(grenze_));
    }
}

// Reads one record's cells after its marker; without a target it only steps over them. The
// record's size as the writer writes it: UTF-16 marker, flag, and per column a flag and the text
// with its count, one UTF-16 unit for every 8-bit character.
uint64_t Leser::zellen(bool utf16, std::vector<Zelle>* ziel) {
    uint64_t geschrieben = fmt::markerUtf16.size() + 1 + static_cast<uint64_t>(spalten_);
    if (in_.byte() != 0)
        return geschrieben;
    for (int s = 0; s < spalten_; ++s) {
        if (in_.byte() != 0)
            continue;
        const std::string_view roh = text(utf16);
        geschrieben += 4 + (utf16 ? roh.size() : 2 * roh.size());
        if (!ziel)
            continue;
        if (roh.empty()) {
            (*ziel)[s] = QStringLiteral("");
        } else if (utf16) {
            QString wert(static_cast<qsizetype>(roh.size() / 2), Qt::Uninitialized);
            qFromLittleEndian<char16_t>(roh.data(), wert.size(), wert.data());
            (*ziel)[s] = std::move(wert);
        } else {
            (*ziel)[s] = DecodeWindows1252(roh);
        }
    }
    return geschrieben;
}

// A length-prefixed text's raw bytes: an Int32 count of bytes or of UTF-16 code units. A count
// below zero reads as an empty text, as no bytes can follow it.
std::string_view Leser::text(bool utf16) {
    const int32_t anzahl = in_.int32();
    if (anzahl <= 0)
        return {};
    return in_.take(static_cast<size_t>(anzahl) * (utf16 ? 2 : 1));
}

Zustand Leser::zustand() {
    Zustand z;
    if (version4_) {
        const int32_t alt = in_.int32();
        z.status = static_cast<uint16_t>((alt & fmt::altHatKinder ? fmt::nsHasChildren : 0) |
                                         (alt & fmt::altEingeklappt ? fmt::nsCollapsed : 0));
    } else {
        z.status = in_.uint16();
        if (z.status & fmt::nsCheck)
            z.pruefByte = in_.byte();
        if (z.status & fmt::nsHeightAssigned)
            z.hoehe = in_.int32();
    }
    if (z.status & fmt::nsHasChildren)
        z.kinder = in_.int32();
    return z;
}

ZeilenBlock Leser::zeilenBlock() {
    ZeilenBlock block;
    block.datensatz = in_.int32();
    const Zustand z = zustand();
    block.attribute.status = z.status;
    block.attribute.pruefByte = z.pruefByte;
    block.attribute.hoehe = z.hoehe;
    block.kinder = z.kinder;
    const int bilder = version4_ ? fmt::anzahlBildIndizesVersion4 : fmt::anzahlBildIndizes;
    for (int i = 0; i < bilder; ++i)
        block.attribute.bildIndizes[i] = in_.int32();
    return block;
}

void Leser::pruefeDatensatz(int32_t index) {
    if (!falscherIndex_ && (index < 0 || index >= anzahlDatensaetze_))
        falscherIndex_ = index;
}

// Child rows are read to stay in step and to check their record indexes, then dropped: the
// program works with top-level rows only. Open levels live on an explicit stack, and every block
// consumes bytes, so neither deep nesting nor huge child counts can exhaust the stack or loop.
void Leser::strukturAbschnitt() {
    const int32_t anzahl = in_.int32();
    if (anzahl == 0)
        return;
    if (anzahl < 0)
        StreamLesefehler();
    const size_t kleinsterBlock =
        version4_ ? 4 + 4 + 4 * fmt::anzahlBildIndizesVersion4 : 4 + 2 + 4 * fmt::anzahlBildIndizes;
    if (static_cast<size_t>(anzahl) > in_.remaining() / kleinsterBlock)
        StreamLesefehler();

    zeilen.reserve(static_cast<size_t>(anzahl));
    datensatzVon_.reserve(static_cast<size_t>(anzahl));
    std::vector<int32_t> offeneKinder;
    for (int32_t i = 0; i < anzahl; ++i) {
        const ZeilenBlock oben = zeilenBlock();
        pruefeDatensatz(oben.datensatz);
        zeilen.push_back({{}, oben.attribute});
        datensatzVon_.push_back(oben.datensatz);
        if (oben.kinder > 0)
            offeneKinder.push_back(oben.kinder);
        while (!offeneKinder.empty()) {
            if (offeneKinder.back() == 0) {
                offeneKinder.pop_back();
                continue;
            }
            --offeneKinder.back();
            const ZeilenBlock kind = zeilenBlock();
            pruefeDatensatz(kind.datensatz);
            if (kind.kinder > 0)
                offeneKinder.push_back(kind.kinder);
        }
    }

    if (in_.remaining() > 0) {
        const Zustand z = zustand(); // its count of top-level rows is not needed
        wurzel = {z.status, z.pruefByte, z.hoehe};
    }
}

} // namespace

void LoadFromStream(Tabelle& tabelle, QIODevice& geraet) {
    const qint64 anfang = geraet.pos();
    char kopf[8];
    if (geraet.read(kopf, sizeof kopf) != qint64(sizeof kopf))
        StreamLesefehler();
    const auto version = qFromLittleEndian<uint16_t>(kopf + 2);
    const auto laenge = qFromLittleEndian<int32_t>(kopf + 4);
    if (laenge != geraet.size())
        UngueltigesStreamFormat();

    try {
        const QByteArray rest = geraet.read(geraet.size() - geraet.pos());
        Leser leser(std::string_view(rest.constData(), static_cast<size_t>(rest.size())), version,
                    tabelle.anzahlSpalten(), geraet.size());
        leser.lesen();
        // Whatever follows the part that was read stays unread.
        geraet.seek(anfang + qint64(sizeof kopf) + qint64(leser.gelesen()));
        tabelle.ersetzeZeilen(std::move(leser.zeilen), leser.wurzel);
    } catch (...) {
        tabelle.leeren();
        throw;
    }
}

} // namespace fernwerk
