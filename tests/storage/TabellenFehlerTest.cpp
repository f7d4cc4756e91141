// Streams the reader refuses: the message of the error and what the table holds afterwards.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <gtest/gtest.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

// Cases expect this message where bytes run out, and the next one where the bytes are there but do
// not fit, such as a wrong tag.
const QString lesefehler = "Stream-Lesefehler";
const QString ungueltig = "Invalid stream format";
constexpr int32_t riesig = 0x7FFF'FFFF;

// The 8-byte header is judged before the table is touched, so a failure there leaves rows and root
// alone; a failure further on leaves a table without rows.
enum class Danach { Unveraendert, Leer };

struct Fall {
    const char* name;
    QByteArray bytes;
    QString meldung;
    Danach danach;
    bool inSperrliste = false; // the step table otherwise
};

DateiBauer pasteDaten() {
    DateiBauer b;
    b.datenKopf(3).i32(1).satz16({QString("Paste"), std::nullopt, std::nullopt});
    return b;
}

QByteArray pasteDatei() {
    DateiBauer b = pasteDaten();
    return b.i32(1).zeile(0).u16(0x000A).i32(1).datei();
}

// One row with children, each claiming the most children there can be, until the bytes end.
QByteArray endloseKinder() {
    DateiBauer b = pasteDaten();
    b.i32(1);
    // Each block has the child flag, so the next one is its child. Two open counts already add up
    // to 4294967294, past what an int32_t holds.
    for (int i = 0; i < 1000; ++i)
        b.i32(0).u16(0x000A).i32(riesig).bilder();
    return b.datei();
}

std::vector<Fall> faelle() {
    const QByteArray paste = pasteDatei();
    // A cut or appended byte leaves the length field one off the real size, which is found while
    // the table still has its old rows.
    std::vector<Fall> f = {
        {"0 bytes", {}, lesefehler, Danach::Unveraendert},
        {"7 bytes", paste.left(7), lesefehler, Danach::Unveraendert},
        {"cut by one byte", paste.chopped(1), ungueltig, Danach::Unveraendert},
        {"one byte appended", paste + '\0', ungueltig, Danach::Unveraendert},
        {"length field 0", DateiBauer().roh(paste.mid(8)).dateiMitLaenge(5, 0), ungueltig,
         Danach::Unveraendert},
    };
    auto add = [&](const char* name, DateiBauer b, const QString& meldung) {
        f.push_back({name, b.datei(), meldung, Danach::Leer});
    };

    add("wrong tag", DateiBauer().text8("DataController2").i32(3), ungueltig);
    // A negative length is not a read error: it takes no bytes, and the empty text then differs
    // from the expected tag.
    add("negative tag length reads as an empty tag", DateiBauer().i32(-15), ungueltig);
    add("another column count", DateiBauer().datenKopf(2).i32(0).i32(0), ungueltig);
    {
        DateiBauer b;
        b.text8("DataController1").i32(3).text8("TcxStringValueType");
        b.text8("TcxIntegerValueType").text8("TcxStringValueType").i32(0).i32(0);
        add("wrong type name", b, ungueltig);
    }
    f.push_back({"empty block list into a step table",
                 DateiBauer().datenKopf(1).i32(0).i32(0).u16(8).datei(), ungueltig, Danach::Leer});
    f.push_back({"step table into a block list", paste, ungueltig, Danach::Leer, true});

    add("type name runs out", DateiBauer().text8("DataController1").i32(3).i32(18).roh("Tcx"),
        lesefehler);
    {
        DateiBauer b;
        b.datenKopf(3).i32(2).satz16({QString("Paste"), std::nullopt, std::nullopt});
        add("second record missing", b, lesefehler);
    }
    // Five code units need 10 bytes and only 4 follow. QByteArray is given the size because the
    // text contains zero bytes.
    add("text runs out",
        DateiBauer().datenKopf(3).i32(1).roh("DXUFMT").byte(0).byte(0).i32(5).roh(
            QByteArray("P\0a\0", 4)),
        lesefehler);
    add("top-level count missing", pasteDaten(), lesefehler);
    // The root's bytes stand where the second row should start: 0A 00 02 00 gives record index
    // 131082, which is out of range, yet the missing bytes are what must be reported.
    add("row blocks run out", pasteDaten().i32(2).zeile(0).u16(0x000A).i32(2), lesefehler);
    add("row block cut", pasteDaten().i32(1).i32(0).u16(0x0408), lesefehler);
    // A file may end without any root block, but one that has begun must be complete.
    add("root block cut", pasteDaten().i32(1).zeile(0).byte(0x0A), lesefehler);
    add("root child count missing", pasteDaten().i32(1).zeile(0).u16(0x000A), lesefehler);
    add("child block missing", pasteDaten().i32(1).i32(0).u16(0x000A).i32(1).bilder(), lesefehler);
    // Unlike a negative record count, which reads as 0, -1 is an error here.
    add("negative top-level count", pasteDaten().i32(-1).zeile(0), lesefehler);

    add("record index past the records", pasteDaten().i32(1).zeile(1).u16(0x000A).i32(1),
        "Ungültiger Datensatzindex 1 bei 1 Datensätzen");
    // -1 is below the record count, so an upper bound alone would let it through.
    add("negative record index", pasteDaten().i32(1).zeile(-1).u16(0x000A).i32(1),
        "Ungültiger Datensatzindex -1 bei 1 Datensätzen");
    add("a row but no records", DateiBauer().datenKopf(3).i32(0).i32(1).zeile(0),
        "Ungültiger Datensatzindex 0 bei 0 Datensätzen");
    // Child rows are dropped after reading, but their record index is checked all the same.
    add("child's record index past the records",
        pasteDaten().i32(1).i32(0).u16(0x000A).i32(1).bilder().zeile(7).u16(0x000A).i32(1),
        "Ungültiger Datensatzindex 7 bei 1 Datensätzen");

    // Counts and lengths far beyond the bytes that remain.
    add("huge tag length", DateiBauer().i32(riesig).roh("DataController1"), lesefehler);
    // The count is compared with the table's columns before a type name is read, hence not a read
    // error.
    add("huge column count", DateiBauer().text8("DataController1").i32(riesig), ungueltig);
    add("huge type name length",
        DateiBauer().text8("DataController1").i32(3).i32(riesig).roh("TcxString"), lesefehler);
    add("huge record count",
        DateiBauer().datenKopf(3).i32(riesig).satz16({QString("P"), std::nullopt, std::nullopt}),
        lesefehler);
    // 2147483647 code units are 4294967294 bytes, so a byte length computed in 32 bits would wrap
    // to -2.
    add("huge UTF-16 text length",
        DateiBauer().datenKopf(3).i32(1).roh("DXUFMT").byte(0).byte(0).i32(riesig).roh("P"),
        lesefehler);
    add("huge 8-bit text length",
        DateiBauer().datenKopf(3).i32(1).roh("DXAFMT").byte(0).byte(0).i32(riesig).roh("P"),
        lesefehler);
    add("huge top-level count", pasteDaten().i32(riesig).zeile(0).zeile(0), lesefehler);
    add("huge child count", pasteDaten().i32(1).i32(0).u16(0x000A).i32(riesig).bilder().zeile(0),
        lesefehler);
    f.push_back({"huge child counts nested until the bytes end", endloseKinder(), lesefehler,
                 Danach::Leer});
    return f;
}

TEST(TabellenFehler, RefusedStreamsGiveTheirMessageAndLeaveTheTableAsTheySay) {
    const std::vector<TabellenZeile> vorher = {zeile({QString("vorher")}, {0x0048, 1, 5, {}})};
    // 0x0018 differs from the 0x000A in the paste file, so a root taken over from a refused file
    // would show.
    const WurzelAttribute wurzelVorher{0x0018, 0, 0};
    for (const Fall& f : faelle()) {
        SCOPED_TRACE(f.name);
        auto t = f.inSperrliste ? neueSperrliste() : neueSchrittTabelle();
        t->ersetzeZeilen(vorher, wurzelVorher);
        // The later comparison needs the rows as the table holds them: the row in vorher has one
        // cell even where the table has three columns.
        const std::vector<TabellenZeile> zeilenVorher = t->zeilen();

        EXPECT_EQ(laden(*t, f.bytes), f.meldung);
        if (f.danach == Danach::Unveraendert) {
            EXPECT_EQ(t->zeilen(), zeilenVorher);
            EXPECT_EQ(t->wurzel(), wurzelVorher);
        } else {
            EXPECT_EQ(t->anzahlZeilen(), 0);
        }
    }
}

} // namespace

namespace {

// One record of 2000 UTF-16 code units that the given number of rows all name.
QByteArray geteilterDatensatz(int zeilen) {
    DateiBauer b;
    // The record takes 4014 bytes and a row block 26, so each further row adds 26 bytes to the
    // file but 4040 to a save.
    b.datenKopf(3).i32(1).satz16({QString(2000, QChar(u'x')), std::nullopt, std::nullopt});
    b.i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.zeile(0);
    return b.u16(0x000A).i32(zeilen).datei();
}

// Every row its own record of 8-bit texts without a marker, in the version 4 layout: the most a
// file written elsewhere grows at a save without sharing.
QByteArray achtBitVersion4(int zeilen) {
    DateiBauer b;
    b.datenKopf(3).i32(zeilen);
    // A row's 616-byte record and 20-byte block become 1222 and 26 bytes when saved, so 636 bytes
    // grow to 1248, not quite twice as much.
    for (int i = 0; i < zeilen; ++i)
        b.satz8("", {QByteArray(200, 'a'), QByteArray(200, 'b'), QByteArray(200, 'c')});
    b.i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.i32(i).i32(0x0010).i32(0).i32(0).i32(-1);
    return b.i32(0x0014).i32(zeilen).datei(4);
}

} // namespace

// Rows may share a record, but a save writes it once per row: a file whose save would write more
// than four times its size (plus 4 KiB) is refused, so that a small file cannot grow without
// limit at the next save. What loads saves within that bound.
TEST(TabellenFehler, AFileWhoseRowsWouldBeSavedAsFarMoreThanItsSizeIsRefused) {
    // With 4 rows the file has 4229 bytes, which allows 21012, and a save takes 16271. With 6 rows
    // it has 4281 bytes, which allows 21220, but a save would take 24351.
    const struct {
        const char* name;
        QByteArray bytes;
        bool zuGross;
    } faelle[] = {
        {"1 row on the record", geteilterDatensatz(1), false},
        {"4 rows sharing it", geteilterDatensatz(4), false},
        {"6 rows sharing it", geteilterDatensatz(6), true},
        {"1000 rows sharing it", geteilterDatensatz(1000), true},
        {"500 rows of 8-bit texts, version 4", achtBitVersion4(500), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto t = neueSchrittTabelle();
        const std::optional<QString> fehler = laden(*t, f.bytes);
        const qint64 grenze = 4 * qint64(f.bytes.size()) + 4096;
        if (f.zuGross) {
            ASSERT_TRUE(fehler.has_value());
            EXPECT_EQ(*fehler, QStringLiteral("Tabelle zu groß: ihre Zeilen ergäben mehr als %1 "
                                              "Bytes")
                                   .arg(grenze));
            EXPECT_EQ(t->anzahlZeilen(), 0);
        } else {
            // An empty table would pass the size check below, so the load has to succeed first.
            ASSERT_EQ(fehler, std::nullopt);
            EXPECT_LE(speichern(*t).size(), grenze);
        }
    }
}
