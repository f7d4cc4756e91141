// The file of the applications recorded for click points: its text round trip, damaged lines,
// the size bound, and a save that replaces the old file only once it is complete.
#include "storage/KlickAnwendungen.h"

#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(KlickAnwendungen, EveryNameAndPointComesBackAsItWas) {
    const KlickAnwendungen anwendungen{
        {{1, 812, 640}, {"WhatsApp", {}}},
        {{1, -640, 0}, {"whatsapp.exe", "Chrome_WidgetWin_1"}},
        {{6, 2147483647, -2147483647 - 1}, {"Tab\there 100%", "Zeile\nUmbruch\r"}},
        {{3, 5, 5}, {"Größe ✓", "%41"}},
    };
    const QByteArray text = KlickAnwendungenText(anwendungen);
    EXPECT_EQ(KlickAnwendungenAusText(text).anwendungen, anwendungen);
    EXPECT_EQ(KlickAnwendungenAusText(text).beschaedigt, 0);
    EXPECT_EQ(text.count('\n'), 5) << "one line per point, no line breaks inside";
    EXPECT_TRUE(text.contains("Tab%09here 100%25\tZeile%0AUmbruch%0D\n"));
    EXPECT_EQ(KlickAnwendungenAusText(KlickAnwendungenText({})).anwendungen, KlickAnwendungen{});
}

// A damaged line costs that line only: the good ones around it are kept, and the count says how
// many went. A text whose first line does not name the format is no such file and is refused.
TEST(KlickAnwendungen, ADamagedLineCostsOnlyThatLine) {
    const QByteArray kopf = "Fernwerk Klick-Anwendungen 1\n";
    const QByteArray vorne = "1\t1\t1\tVorne\t\n", hinten = "6\t9\t9\tHinten\tK\n";
    const KlickAnwendungen gute{{{1, 1, 1}, {"Vorne", {}}}, {{6, 9, 9}, {"Hinten", "K"}}};
    const struct {
        const char* was;
        QByteArray schaden;
        int beschaedigt;
    } faelle[] = {
        {"too few fields", "2\t1\t1\tA\n", 1},
        {"too many fields", "2\t1\t1\tA\t\t\n", 1},
        {"slot 0", "0\t1\t1\tA\t\n", 1},
        {"slot 7", "7\t1\t1\tA\t\n", 1},
        {"no number", "2\tx\t1\tA\t\n", 1},
        {"beyond 32 bits", "2\t1\t2147483648\tA\t\n", 1},
        {"a sign", "2\t+1\t1\tA\t\n", 1},
        {"no application", "2\t1\t1\t\t\n", 1},
        {"a point already named", "1\t1\t1\tB\t\n", 1},
        {"an empty line", "\n", 1},
        {"binary garbage, two lines", "\x89PNG\r\n\x1a\xff\n", 2},
        {"none", "", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const KlickAnwendungenGelesen g =
            KlickAnwendungenAusText(kopf + vorne + f.schaden + hinten);
        EXPECT_EQ(g.anwendungen, gute);
        EXPECT_EQ(g.beschaedigt, f.beschaedigt);
    }
    const KlickAnwendungenGelesen abgeschnitten =
        KlickAnwendungenAusText(kopf + vorne + hinten + "3\t1\t1\tWhats");
    EXPECT_EQ(abgeschnitten.anwendungen, gute) << "a last line cut short";
    EXPECT_EQ(abgeschnitten.beschaedigt, 1);

    for (const QByteArray& fremd : {QByteArray(), QByteArray("Fernwerk Klick-Anwendungen 2\n"),
                                    QByteArray("\n") + kopf + vorne}) {
        SCOPED_TRACE(fremd.toStdString());
        try {
            KlickAnwendungenAusText(fremd);
            ADD_FAILURE() << "accepted";
        } catch (const KlickAnwendungenFehler& e) {
            EXPECT_STREQ(e.what(), "die erste Zeile nennt das Format nicht");
        }
    }
}

// Over the bound the file is refused before it is read; at the bound it is read.
TEST(KlickAnwendungen, AFileOverTheSizeBoundIsNotRead) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("KlickAnwendungen.txt");
    const QByteArray gut = KlickAnwendungenText({{{1, 1, 2}, {"A", {}}}});
    for (const qint64 groesse : {KlickAnwendungenHoechstGroesse, KlickAnwendungenHoechstGroesse + 1,
                                 qint64(300) * 1024 * 1024}) {
        SCOPED_TRACE(groesse);
        {
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(gut);
            // Zero bytes without a line break fill it up (a sparse file, nothing is written): one
            // damaged last line. The largest one would trip the test's allocation limit if read.
            ASSERT_TRUE(f.resize(groesse));
        }
        if (groesse <= KlickAnwendungenHoechstGroesse) {
            const KlickAnwendungenGelesen g = KlickAnwendungenLaden(pfad);
            EXPECT_EQ(g.anwendungen.size(), 1u);
            EXPECT_EQ(g.beschaedigt, 1);
        } else {
            EXPECT_THROW(KlickAnwendungenLaden(pfad), KlickAnwendungenZuGross);
        }
    }
}

TEST(KlickAnwendungen, ASaveReplacesTheFileOnlyWhenItIsComplete) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("KlickAnwendungen.txt");
    const KlickAnwendungen erste{{{1, 1, 2}, {"A", {}}}};
    KlickAnwendungenSpeichern(erste, pfad);
    EXPECT_EQ(KlickAnwendungenLaden(pfad).anwendungen, erste);

    const KlickAnwendungen zweite{{{2, 3, 4}, {"B", {}}}};
    {
        // No temporary file can be made beside it: the file is written in place, as the tables
        // are in such a folder; where it cannot be written either, the save fails.
        ReadOnlyFolder gesperrt(ordner.path());
        EXPECT_NO_THROW(KlickAnwendungenSpeichern(zweite, pfad));
        EXPECT_EQ(KlickAnwendungenLaden(pfad).anwendungen, zweite);
        EXPECT_THROW(KlickAnwendungenSpeichern(erste, ordner.filePath("neu.txt")),
                     KlickAnwendungenFehler);
    }
    EXPECT_EQ(KlickAnwendungenLaden(pfad).anwendungen, zweite);
    EXPECT_FALSE(QFileInfo::exists(ordner.filePath("neu.txt")));
    EXPECT_THROW(KlickAnwendungenLaden(ordner.filePath("fehlt.txt")), KlickAnwendungenFehler);
}
