// Round trips through the writer and the reader, and the other forms of the format that files
// written elsewhere hold.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <gtest/gtest.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

TEST(TabellenRundreise, CellsKeepEveryCharacterAndTheDifferenceOfUnsetAndEmpty) {
    const QString lang(70000, QChar(u'ß'));
    std::vector<TabellenZeile> zeilen = {
        zeile({QString("Löschen"), QString(""), std::nullopt}),
        zeile({QString("東京 Ελληνικά Кириллица"), QString("📞 +49 (0)"), QString("\t\r\n")}),
        zeile({std::nullopt, std::nullopt, std::nullopt}),
        zeile({lang, QString(QChar(0xD800)), QString(QChar(0))}), // a lone surrogate stays
    };
    auto t = neueSchrittTabelle();
    t->ersetzeZeilen(zeilen);
    const QByteArray bytes = speichern(*t);
    EXPECT_TRUE(bytes.contains(QByteArray("L\0\xF6\0s\0c\0h\0e\0n\0", 14)));

    auto geladen = neueSchrittTabelle();
    ASSERT_EQ(laden(*geladen, bytes), std::nullopt);
    EXPECT_EQ(geladen->zeilen(), zeilen);
    ASSERT_TRUE(geladen->zeilen()[0].zellen[1].has_value());
    EXPECT_FALSE(geladen->zeilen()[0].zellen[2].has_value());
}

TEST(TabellenRundreise, RootAttributesAreCarriedAndItsChildFlagFollowsTheRows) {
    auto t = neueSperrliste();
    t->ersetzeZeilen({zeile({QString("0301234")})}, WurzelAttribute{0x0018, 3, 17});
    const QByteArray bytes = speichern(*t);
    // nsValidIndexes + nsCollapsed + nsHasChildren + nsHeightAssigned + nsCheck, then the fields.
    EXPECT_TRUE(bytes.endsWith(hex("9A 04 03 11 00 00 00 01 00 00 00")));
    auto geladen = neueSperrliste();
    ASSERT_EQ(laden(*geladen, bytes), std::nullopt);
    EXPECT_EQ(geladen->wurzel(), (WurzelAttribute{0x049A, 3, 17}));

    // Emptied, the root loses the child flag and its count: the short form.
    geladen->ersetzeZeilen({}, WurzelAttribute{0x000A, 0, 0});
    EXPECT_TRUE(speichern(*geladen).endsWith(hex("00 00 00 00 08 00")));
}

struct Form {
    const char* name;
    QByteArray bytes;
    std::vector<TabellenZeile> zeilen;
    WurzelAttribute wurzel;
};

// Three rows: "Paste" with X and Y unset, "L\xF6schen" with the euro sign as X and an empty Y,
// and one row with no values at all.
std::vector<TabellenZeile> dreiZeilen() {
    return {zeile({QString("Paste"), std::nullopt, std::nullopt}),
            zeile({QString("Löschen"), QString("\u20AC\u201A\u0192\u0081\u0178"), QString("")}),
            zeile({std::nullopt, std::nullopt, std::nullopt})};
}

DateiBauer dreiZeilenDaten(const QByteArray& marker) {
    DateiBauer b;
    b.datenKopf(3).i32(3);
    b.satz8(marker, {"Paste", std::nullopt, std::nullopt});
    b.satz8(marker, {"L\xF6schen", QByteArray("\x80\x82\x83\x81\x9F"), QByteArray()});
    b.roh(marker).byte(1);
    return b;
}

DateiBauer& dreiZeilenStruktur(DateiBauer& b) {
    return b.i32(3).zeile(0).zeile(1).zeile(2).u16(0x000A).i32(3);
}

std::vector<Form> formen() {
    std::vector<Form> f;
    {
        DateiBauer b = dreiZeilenDaten("DXAFMT");
        f.push_back({"8-bit records behind DXAFMT",
                     dreiZeilenStruktur(b).datei(),
                     dreiZeilen(),
                     {0x000A, 0, 0}});
    }
    {
        DateiBauer b = dreiZeilenDaten("");
        f.push_back({"8-bit records without marker",
                     dreiZeilenStruktur(b).datei(),
                     dreiZeilen(),
                     {0x000A, 0, 0}});
    }
    {
        // A marker before the tag, and the three record forms mixed in one file.
        DateiBauer b;
        b.roh("DXUFMT").datenKopf(3).i32(3);
        b.satz16({QString("Paste"), std::nullopt, std::nullopt});
        b.satz8("DXAFMT", {"L\xF6schen", QByteArray("\x80\x82\x83\x81\x9F"), QByteArray()});
        b.byte(1);
        f.push_back(
            {"mixed record forms", dreiZeilenStruktur(b).datei(), dreiZeilen(), {0x000A, 0, 0}});
    }
    {
        // Version 4: Int32 states (0x0004 children, 0x0010 collapsed, others dropped), three
        // image indexes per row; the first row has one child, which is read and dropped.
        DateiBauer b;
        b.datenKopf(1).i32(3);
        b.satz16({QString("a")}).satz16({QString("kind")}).satz16({QString("c")});
        b.i32(2);
        b.i32(0).i32(0x7FFF'FFF5).i32(1).i32(4).i32(5).i32(6);
        b.i32(1).i32(0x0010).i32(0).i32(0).i32(0);
        b.i32(2).i32(0x0001).i32(-1).i32(-1).i32(-1);
        b.i32(0x0014).i32(2);
        f.push_back({"version 4 layout",
                     b.datei(4),
                     {zeile({QString("a")}, {0x000A, 0, 0, {4, 5, 6, -1, -1}}),
                      zeile({QString("c")}, {0x0000, 0, 0, {-1, -1, -1, -1, -1}})},
                     {0x000A, 0, 0}});
    }
    {
        // The children of the first row, depth first: a child with a grandchild, then a child
        // without any; the top-level rows pick their records in another order.
        DateiBauer b;
        b.datenKopf(1).i32(5);
        for (const char* text : {"enkel", "zweites", "kind", "oben1", "oben0"})
            b.satz16({QString(text)});
        b.i32(2);
        b.i32(4).u16(0x000A).i32(2).bilder();
        b.i32(2).u16(0x000A).i32(1).bilder();
        b.zeile(0);
        b.i32(1).u16(0x0002).i32(0).bilder(); // a child flag with a count of 0: no children
        b.i32(3).u16(0x0002).i32(-5).bilder();
        b.u16(0x000A).i32(2);
        f.push_back({"child rows are read and dropped",
                     b.datei(),
                     {zeile({QString("oben0")}, {0x000A, 0, 0, {0, 0, -1, -1, -1}}),
                      zeile({QString("oben1")}, {0x0002, 0, 0, {0, 0, -1, -1, -1}})},
                     {0x000A, 0, 0}});
    }
    {
        // A table emptied elsewhere ends with the long root block.
        DateiBauer b;
        b.datenKopf(3).i32(0).i32(0).u16(0x000A).i32(0);
        f.push_back({"long root block of an empty table", b.datei(), {}, {}});
    }
    {
        DateiBauer b;
        b.datenKopf(3).i32(1).satz16({QString("x"), {}, {}}).i32(0).roh("whatever follows");
        f.push_back({"a top-level count of 0 ends the read", b.datei(), {}, {}});
    }
    {
        DateiBauer b;
        b.datenKopf(3).i32(-7).i32(0);
        f.push_back({"a negative record count counts as 0", b.datei(), {}, {}});
    }
    {
        // nsCheck with check byte 0, nsHeightAssigned, carried-only flags; root with
        // nsValidIndexes. No root block at all after the second file's rows.
        DateiBauer b;
        b.datenKopf(1).i32(1).satz16({QString("1")});
        b.i32(2);
        b.i32(0).u16(0x0488).byte(0).i32(22).bilder();
        b.i32(0).u16(0x3871).bilder();
        b.u16(0x001A).i32(2);
        f.push_back({"flags of rows and root",
                     b.datei(),
                     {zeile({QString("1")}, {0x0488, 0, 22, {0, 0, -1, -1, -1}}),
                      zeile({QString("1")}, {0x3871, 0, 0, {0, 0, -1, -1, -1}})},
                     {0x001A, 0, 0}});
    }
    {
        DateiBauer b;
        b.datenKopf(1).i32(1).satz16({QString("1")}).i32(1).zeile(0);
        f.push_back({"no root block", b.datei(), {zeile({QString("1")})}, {}});
    }
    {
        // A chain of children far deeper than any call stack would allow.
        DateiBauer b;
        b.datenKopf(1).i32(1).satz16({QString("tief")}).i32(1);
        for (int i = 0; i < 200000; ++i)
            b.i32(0).u16(0x0002).i32(1).bilder();
        b.zeile(0).u16(0x000A).i32(1);
        f.push_back({"deeply nested children",
                     b.datei(),
                     {zeile({QString("tief")}, {0x0002, 0, 0, {0, 0, -1, -1, -1}})},
                     {0x000A, 0, 0}});
    }
    return f;
}

TEST(TabellenFormen, EveryFormReadsWithItsRowsAndRoot) {
    for (const Form& f : formen()) {
        SCOPED_TRACE(f.name);
        auto t = f.zeilen.empty() || f.zeilen[0].zellen.size() == 3 ? neueSchrittTabelle()
                                                                    : neueSperrliste();
        t->ersetzeZeilen({zeile({QString("alt")})});
        ASSERT_EQ(laden(*t, f.bytes), std::nullopt);
        std::vector<TabellenZeile> erwartet = f.zeilen;
        for (auto& z : erwartet)
            z.zellen.resize(t->anzahlSpalten());
        EXPECT_EQ(t->zeilen(), erwartet);
        EXPECT_EQ(t->wurzel(), f.wurzel);
    }
}

// Rows that were read keep their flags: saved again, a file of one level is the same file.
TEST(TabellenFormen, AForeignFlatFileIsWrittenBackByteForByte) {
    DateiBauer b;
    b.datenKopf(1).i32(2).satz16({QString("1")}).satz16({QString("2")});
    b.i32(2);
    b.i32(0).u16(0x0488).byte(0).i32(22).i32(3).i32(4).i32(5).i32(6).i32(7);
    b.i32(1).u16(0x3873).i32(0).bilder();
    b.u16(0x041A).byte(9).i32(2);
    auto t = neueSperrliste();
    ASSERT_EQ(laden(*t, b.datei()), std::nullopt);
    EXPECT_EQ(speichern(*t), b.datei());
}

TEST(TabellenFormen, TwoRowsMayPickTheSameRecord) {
    DateiBauer b;
    b.datenKopf(1).i32(2).satz16({QString("unbenutzt")}).satz16({QString("beide")});
    b.i32(2).zeile(1).zeile(1).u16(0x000A).i32(2);
    auto t = neueSperrliste();
    ASSERT_EQ(laden(*t, b.datei()), std::nullopt);
    EXPECT_EQ(t->zeilen(), (std::vector{zeile({QString("beide")}), zeile({QString("beide")})}));
}

TEST(TabellenFormen, TheReadStopsAfterWhatItNeeds) {
    DateiBauer b;
    b.datenKopf(1).i32(0).i32(0).roh("rest");
    QByteArray bytes = b.datei();
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::ReadOnly);
    auto t = neueSperrliste();
    LoadFromStream(*t, puffer);
    EXPECT_EQ(puffer.pos(), bytes.size() - 4);
}

} // namespace
