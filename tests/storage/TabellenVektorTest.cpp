// The table file's exact bytes for the cases whose every byte is known.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <gtest/gtest.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

// Header and data section head of a step table, with the given length field.
QByteArray schrittKopf(const char* laenge) {
    // The length field counts the whole file, these 8 header bytes included: A1 00 00 00 is 161,
    // low byte first.
    QByteArray b = hex("00 00 05 00") + hex(laenge) + hex("0F 00 00 00") + "DataController1";
    b += hex("03 00 00 00");
    // Each name takes 4 + 18 bytes, which brings this head to 8 + 19 + 4 + 66 = 97 bytes.
    for (int i = 0; i < 3; ++i)
        b += hex("12 00 00 00") + "TcxStringValueType";
    return b;
}

// One row in a step table, as the program makes it, then the root with one child.
QByteArray eineZeileStruktur() {
    // In order: one top-level row, record 0, state 0x0008, image indexes 0, 0, -1, -1, -1, then
    // the root's state 0x000A and its child count, 36 bytes in all.
    return hex("01 00 00 00") + hex("00 00 00 00") + hex("08 00") +
           hex("00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF") + hex("0A 00") +
           hex("01 00 00 00");
}

// The bytes are spelled out without DateiBauer, so they check the writer independently of it: 97
// for the head, 4 for the record count, 24 for the record and 36 for the structure make 161.
QByteArray pasteDatei() {
    // After the marker, 00 says that values follow; then 00 starts a set cell with its length in
    // code units, and 01 stands for an unset one.
    return schrittKopf("A1 00 00 00") + hex("01 00 00 00") + "DXUFMT" + hex("00") +
           hex("00 05 00 00 00 50 00 61 00 73 00 74 00 65 00") + hex("01") + hex("01") +
           eineZeileStruktur();
}

TEST(TabellenVektoren, EmptyTablesAreWrittenInTheirFixedForm) {
    // The root state 0x0008 lacks the child flag 0x0002, so no child count follows it.
    const QByteArray leereSchrittTabelle =
        schrittKopf("6B 00 00 00") + hex("00 00 00 00") + hex("00 00 00 00") + hex("08 00");
    const QByteArray leereSperrliste = hex("00 00 05 00 3F 00 00 00 0F 00 00 00") +
                                       "DataController1" + hex("01 00 00 00 12 00 00 00") +
                                       "TcxStringValueType" + hex("00 00 00 00 00 00 00 00 08 00");
    ASSERT_EQ(leereSchrittTabelle.size(), 107);
    ASSERT_EQ(leereSperrliste.size(), 63);

    EXPECT_EQ(speichern(*neueSchrittTabelle()), leereSchrittTabelle);
    EXPECT_EQ(speichern(*neueSperrliste()), leereSperrliste);

    auto t = neueSchrittTabelle();
    // Without an old row the check below would pass even if the load did nothing.
    t->ersetzeZeilen({zeile({QString("alt"), {}, {}})});
    EXPECT_EQ(laden(*t, leereSchrittTabelle), std::nullopt);
    EXPECT_EQ(t->anzahlZeilen(), 0);
}

TEST(TabellenVektoren, PasteRowMatchesTheWorkedExampleBothWays) {
    const QByteArray erwartet = pasteDatei();
    ASSERT_EQ(erwartet.size(), 161);

    auto t = neueSchrittTabelle();
    ZelleSetzen(t->anhaengen(), t->spalte(0), "Paste");
    // The helper speichern returns only the bytes; the buffer is kept here to check that writing
    // ends with the position behind the last byte.
    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    SaveToStream(*t, puffer);
    EXPECT_EQ(puffer.data(), erwartet);
    EXPECT_EQ(puffer.pos(), 161);

    auto geladen = neueSchrittTabelle();
    ASSERT_EQ(laden(*geladen, erwartet), std::nullopt);
    ASSERT_EQ(geladen->anzahlZeilen(), 1);
    EXPECT_EQ(geladen->zeilen()[0], zeile({QString("Paste"), std::nullopt, std::nullopt}));
    EXPECT_EQ(geladen->wurzel(), (WurzelAttribute{0x000A, 0, 0}));
    EXPECT_EQ(speichern(*geladen), erwartet);
}

// Twelve bytes more than the Paste row: the first cell has one more code unit (2 bytes), and "500"
// takes 11 bytes where an unset X takes 1.
TEST(TabellenVektoren, WartenRowIs173Bytes) {
    const QByteArray erwartet =
        schrittKopf("AD 00 00 00") + hex("01 00 00 00") + "DXUFMT" + hex("00") +
        hex("00 06 00 00 00 57 00 61 00 72 00 74 00 65 00 6E 00") +
        hex("00 03 00 00 00 35 00 30 00 30 00") + hex("01") + eineZeileStruktur();
    ASSERT_EQ(erwartet.size(), 173);

    auto t = neueSchrittTabelle();
    t->ersetzeZeilen({zeile({QString("Warten"), QString("500"), std::nullopt})});
    EXPECT_EQ(speichern(*t), erwartet);
}

TEST(TabellenVektoren, UnsetAndEmptyTextAreWrittenDifferently) {
    auto t = neueSperrliste();
    t->ersetzeZeilen({zeile({QString("")}), zeile({std::nullopt})});
    const QByteArray bytes = speichern(*t);
    // Records start after header (8), tag (19), column count (4), one type name (22), R (4).
    EXPECT_EQ(bytes.mid(57, 7 + 5), QByteArray("DXUFMT") + hex("00 00 00 00 00 00"));
    // The first record is 12 bytes long, so this one starts at 57 + 12 = 69. Its only cell is
    // unset and still gets a byte of its own.
    EXPECT_EQ(bytes.mid(69, 7 + 1), QByteArray("DXUFMT") + hex("00 01"));

    auto geladen = neueSperrliste();
    ASSERT_EQ(laden(*geladen, bytes), std::nullopt);
    ASSERT_EQ(geladen->anzahlZeilen(), 2);
    // Qt treats a null QString as equal to an empty one, so only the optional tells unset from
    // empty.
    EXPECT_EQ(geladen->zeilen()[0].zellen[0], QString(""));
    EXPECT_EQ(geladen->zeilen()[1].zellen[0], std::nullopt);
}

// A row's attributes as its block carries them: the state word gains nsCheck (0x0400) for a
// non-zero check byte and nsHeightAssigned (0x0080) for a height, and each flag brings its field.
TEST(TabellenVektoren, RowAttributesAreWrittenIntoTheRowBlock) {
    struct Fall {
        const char* name;
        ZeilenAttribute attribute;
        QByteArray blockNachIndex;
    };
    // In the first case 0x0048 gains 0x0400 and 0x0080 and becomes 0x04C8, stored as C8 04; check
    // byte 01 and height 20 (14 00 00 00) follow, then the five image indexes.
    const Fall faelle[] = {
        {"check byte and height",
         {0x0048, 1, 20, {1, 2, 3, 4, 5}},
         hex("C8 04 01 14 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00")},
        {"carried nsCheck with check byte 0",
         {0x0408, 0, 0, {0, 0, -1, -1, -1}},
         hex("08 04 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF")},
        {"carried nsHasChildren gets a child count of 0",
         {0x000A, 0, 0, {0, 0, -1, -1, -1}},
         hex("0A 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF")},
        {"carried-only flags stay",
         {0x3135, 0, 0, {7, 0, -1, -1, -1}},
         hex("35 31 07 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto t = neueSperrliste();
        t->ersetzeZeilen({zeile({QString("1")}, f.attribute)});
        const QByteArray bytes = speichern(*t);
        const QByteArray struktur =
            hex("01 00 00 00") + hex("00 00 00 00") + f.blockNachIndex + hex("0A 00 01 00 00 00");
        EXPECT_TRUE(bytes.endsWith(struktur)) << bytes.toHex(' ').toStdString();

        auto geladen = neueSperrliste();
        ASSERT_EQ(laden(*geladen, bytes), std::nullopt);
        ASSERT_EQ(geladen->anzahlZeilen(), 1);
        // The state is not compared with the input, because the saved word may have gained flags;
        // the second save covers it.
        EXPECT_EQ(geladen->zeilen()[0].attribute.bildIndizes, f.attribute.bildIndizes);
        EXPECT_EQ(speichern(*geladen), bytes);
    }
}

} // namespace
