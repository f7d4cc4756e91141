/*
 * Checks a table of steps through sorting, editing, deleting and change signals. The tests append
 * rows through the fixture, keep the returned handles and compare a column's texts from top to
 * bottom with the expected order. A handle stands for its row and not for a position, so row()
 * changes as rows move, and the handle turns invalid once its row is gone. A cell is either unset
 * or holds a text, possibly an empty one.
 */
#include "model/Zellen.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {
struct SchrittTabelle : ::testing::Test {
    Tabelle t{"Tabelle_WA1",
              {"Tabelle_WA1_Befehl", "Tabelle_WA1_X", "Tabelle_WA1_Y"},
              {"Befehl", "X:", "Y:"}};
    ZeilenHandle zeile(const QString& befehl, const QString& x = {}) {
        ZeilenHandle z = t.anhaengen();
        ZelleSetzen(z, t.spalte(0), befehl);
        // Null and empty differ here: without x the cell stays unset, while "" would write an
        // empty text. In a sorted table the row may already have moved when its first cell was
        // written; the handle still reaches it.
        if (!x.isNull())
            ZelleSetzen(z, t.spalte(1), x);
        return z;
    }
    QStringList spalte(int s) {
        QStringList l;
        for (int i = 0; i < t.anzahlZeilen(); ++i)
            l << ZelleText(t.zeile(i), t.spalte(s));
        return l;
    }
};
} // namespace

TEST_F(SchrittTabelle, SortMovesRowsAndHandlesFollowThem) {
    ZeilenHandle warten = zeile("Warten", "500");
    ZeilenHandle click = zeile("Click", "10");
    ZeilenHandle paste = zeile("Paste");
    t.setzeSortierung({{0, Qt::AscendingOrder}});
    EXPECT_EQ(spalte(0), (QStringList{"Click", "Paste", "Warten"}));
    EXPECT_EQ(click.row(), 0);
    EXPECT_EQ(paste.row(), 1);
    EXPECT_EQ(ZelleText(warten, t.spalte(1)), "500");

    t.setzeSortierung({{0, Qt::DescendingOrder}});
    EXPECT_EQ(spalte(0), (QStringList{"Warten", "Paste", "Click"}));
    EXPECT_EQ(click.row(), 2);
}

TEST_F(SchrittTabelle, SortComparesTextsAndKeepsEqualRowsInOrder) {
    zeile("Click", "9");
    zeile("Click", "10");
    zeile("Click", "10");
    ZelleSetzen(t.zeile(1), t.spalte(2), "first");
    ZelleSetzen(t.zeile(2), t.spalte(2), "second");
    // As texts "10" comes before "9", because '1' is less than '9'; as numbers 9 would lead. The
    // two equal rows keep the order in which they were appended.
    t.setzeSortierung({{1, Qt::AscendingOrder}});
    EXPECT_EQ(spalte(1), (QStringList{"10", "10", "9"}));
    EXPECT_EQ(spalte(2), (QStringList{"first", "second", ""}));
}

TEST_F(SchrittTabelle, SecondKeyBreaksTiesOfTheFirst) {
    zeile("Paste", "2");
    zeile("Click", "2");
    zeile("Click", "1");
    // Column 1 puts "1" first and leaves two rows with "2"; column 0 then places Click before
    // Paste, although Paste was appended first.
    t.setzeSortierung({{1, Qt::AscendingOrder}, {0, Qt::AscendingOrder}});
    EXPECT_EQ(spalte(0), (QStringList{"Click", "Click", "Paste"}));
    EXPECT_EQ(spalte(1), (QStringList{"1", "2", "2"}));
}

TEST_F(SchrittTabelle, AppendedAndEditedRowsMoveToTheirPlaceWhileSorted) {
    zeile("Paste");
    zeile("Warten", "500");
    t.setzeSortierung({{0, Qt::AscendingOrder}});
    ZeilenHandle neu = zeile("Click");
    EXPECT_EQ(neu.row(), 0);
    // One edit takes the row from 0 to 2, past Paste and Warten.
    ZelleSetzen(neu, t.spalte(0), "Zzz");
    EXPECT_EQ(neu.row(), 2);
    EXPECT_EQ(spalte(0), (QStringList{"Paste", "Warten", "Zzz"}));

    t.setzeSortierung({});
    ZeilenHandle unsortiert = zeile("Aaa");
    EXPECT_EQ(unsortiert.row(), 3) << "without a sort a new row stays at the end";
}

TEST_F(SchrittTabelle, HandlesDieWithTheirRowOrTheTable) {
    ZeilenHandle a = zeile("Click");
    ZeilenHandle b = zeile("Paste");
    ZeilenHandle c = zeile("Warten");
    t.loeschen(b);
    EXPECT_FALSE(b.isValid());
    EXPECT_EQ(c.row(), 1);
    EXPECT_EQ(spalte(0), (QStringList{"Click", "Warten"}));
    ZelleSetzen(b, t.spalte(0), "x"); // a dead handle writes nowhere
    EXPECT_EQ(spalte(0), (QStringList{"Click", "Warten"}));

    t.leeren();
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(t.anzahlZeilen(), 0);
    t.leeren(); // emptying an empty table changes nothing
    EXPECT_FALSE(t.zeile(0).isValid());
}

TEST_F(SchrittTabelle, EditorTextBecomesTheCellAndEmptyTextIsNotUnset) {
    ZeilenHandle z = zeile("Click");
    EXPECT_TRUE(t.setData(t.index(0, 1), QString(""), Qt::EditRole));
    EXPECT_TRUE(t.zelle(z, 1).has_value());
    EXPECT_FALSE(t.zelle(z, 2).has_value());
    EXPECT_EQ(t.data(t.index(0, 2), Qt::DisplayRole), QVariant());
}

// A view repaints on every change signal; a recording writes the same position many times a
// second, which must not repaint anything.
TEST_F(SchrittTabelle, OnlyAChangedCellSignalsAChange) {
    ZeilenHandle z = zeile("Click", "10");
    // Created after the row is filled, so the writes that set it up are not counted.
    QSignalSpy geaendert(&t, &Tabelle::dataChanged);
    // Each step starts from the value the one before it left, the first from "10". Going from ""
    // to unset counts as a change although both read as empty text.
    const struct {
        Zelle wert;
        bool signal;
    } schritte[] = {
        {QString("10"), false}, {QString("11"), true}, {QString("11"), false}, {QString(""), true},
        {QString(""), false},   {std::nullopt, true},  {std::nullopt, false},  {QString(""), true},
    };
    for (const auto& s : schritte) {
        geaendert.clear();
        t.setzeZelle(z, 1, s.wert);
        EXPECT_EQ(geaendert.count(), s.signal ? 1 : 0)
            << (s.wert ? s.wert->toStdString() : "unset");
        EXPECT_EQ(t.zelle(z, 1), s.wert);
    }
}
