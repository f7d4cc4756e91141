// The file of the windows recorded for click points: its text round trip, the older format,
// damaged lines, the size bound, and a save that replaces the old file only once it is complete.
#include "storage/KlickAnwendungen.h"

#include "support/KlickAnwendungDrucken.h"
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(KlickAnwendungen, EveryNameAndPointComesBackAsItWas) {
    const KlickAnwendungen anwendungen{
        {{1, 812, 640}, {"WhatsApp", {}}},
        {{1, -640, 0},
         {"msedge.exe", "Chrome_WidgetWin_1", FensterArt::Normal, "(3) WhatsApp - Microsoft Edge"}},
        {{2, 10, 10}, {"firefox", {}, FensterArt::Dialog, {}}},
        {{2, 10, 11}, {"firefox", {}, FensterArt::Popup, "Menü\tmit Tab"}},
        {{6, 2147483647, -2147483647 - 1}, {"Tab\there 100%", "Zeile\nUmbruch\r"}},
        {{3, 5, 5}, {"Größe ✓", "%41", FensterArt::Normal, "Jörg | 100% – Chromium\n"}},
        {{4, 900, 700}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp", Punkt{112, 140}}},
        {{4, 901, 700}, {"WhatsApp", {}, {}, {}, Punkt{-3, 2147483647}}},
    };
    const QByteArray text = KlickAnwendungenText(anwendungen);
    EXPECT_EQ(KlickAnwendungenAusText(text).anwendungen, anwendungen);
    EXPECT_EQ(KlickAnwendungenAusText(text).beschaedigt, 0);
    EXPECT_TRUE(text.startsWith("Fernwerk Klick-Anwendungen 3\n"));
    EXPECT_EQ(text.count('\n'), 9) << "one line per point, no line breaks inside";
    EXPECT_TRUE(text.contains("Tab%09here 100%25\tZeile%0AUmbruch%0D\t\t\t\t\n"));
    EXPECT_TRUE(text.contains("\tpopup\tMenü%09mit Tab\t\t\n"));
    EXPECT_TRUE(text.contains("4\t900\t700\tWhatsApp\t\tnormal\tWhatsApp\t112\t140\n"));
    EXPECT_EQ(KlickAnwendungenAusText(KlickAnwendungenText({})).anwendungen, KlickAnwendungen{});
}

// A file as released versions wrote it, without kind and title: every point keeps its
// application and has neither, so that only the application is checked for it. Saved again, it
// is written in the new format.
TEST(KlickAnwendungen, AFileWithoutKindAndTitleIsReadAsItWas) {
    const QByteArray alt = "Fernwerk Klick-Anwendungen 1\n"
                           "1\t812\t640\tWhatsApp\t\n"
                           "2\t-5\t7\twhatsapp.exe\tChrome_WidgetWin_1\n"
                           "3\t1\t1\tfirefox\t\tnormal\tWhatsApp\n"; // a newer line: damaged here
    const KlickAnwendungen erwartet{{{1, 812, 640}, {"WhatsApp", {}}},
                                    {{2, -5, 7}, {"whatsapp.exe", "Chrome_WidgetWin_1"}}};
    const KlickAnwendungenGelesen g = KlickAnwendungenAusText(alt);
    EXPECT_EQ(g.anwendungen, erwartet);
    EXPECT_EQ(g.beschaedigt, 1);
    for (const auto& [punkt, anwendung] : g.anwendungen) {
        EXPECT_FALSE(anwendung.art.has_value());
        EXPECT_TRUE(anwendung.titel.isEmpty());
    }
    const QByteArray neu = KlickAnwendungenText(g.anwendungen);
    EXPECT_EQ(neu, "Fernwerk Klick-Anwendungen 3\n"
                   "1\t812\t640\tWhatsApp\t\t\t\t\t\n"
                   "2\t-5\t7\twhatsapp.exe\tChrome_WidgetWin_1\t\t\t\t\n");
    EXPECT_EQ(KlickAnwendungenAusText(neu).anwendungen, erwartet);
}

// A file from before the place inside the window was kept: kind and title as written, no offset,
// so that such a point is clicked at its screen point alone.
TEST(KlickAnwendungen, AFileWithoutOffsetsIsReadWithoutThem) {
    const QByteArray alt = "Fernwerk Klick-Anwendungen 2\n"
                           "1\t812\t640\tWhatsApp\t\tnormal\tWhatsApp\n"
                           "3\t1\t1\tfirefox\t\tnormal\tWhatsApp\t4\t5\n"; // newer: damaged here
    const KlickAnwendungenGelesen g = KlickAnwendungenAusText(alt);
    EXPECT_EQ(
        g.anwendungen,
        (KlickAnwendungen{{{1, 812, 640}, {"WhatsApp", {}, FensterArt::Normal, "WhatsApp"}}}));
    EXPECT_EQ(g.beschaedigt, 1);
}

// A damaged line costs that line only: the good ones around it are kept, and the count says how
// many went. A text whose first line does not name the format is no such file and is refused.
TEST(KlickAnwendungen, ADamagedLineCostsOnlyThatLine) {
    const QByteArray kopf = "Fernwerk Klick-Anwendungen 3\n";
    const QByteArray vorne = "1\t1\t1\tVorne\t\tdialog\tTitel\t5\t6\n",
                     hinten = "6\t9\t9\tHinten\tK\t\t\t\t\n";
    const KlickAnwendungen gute{
        {{1, 1, 1}, {"Vorne", {}, FensterArt::Dialog, "Titel", Punkt{5, 6}}},
        {{6, 9, 9}, {"Hinten", "K"}}};
    const struct {
        const char* was;
        QByteArray schaden;
        int beschaedigt;
    } faelle[] = {
        {"too few fields", "2\t1\t1\tA\t\tnormal\tT\t5\n", 1},
        {"a line of the format before", "2\t1\t1\tA\t\tnormal\tT\n", 1},
        {"an older line", "2\t1\t1\tA\t\n", 1},
        {"too many fields", "2\t1\t1\tA\t\tnormal\tT\t5\t6\t\n", 1},
        {"an unknown kind", "2\t1\t1\tA\t\tfenster\tT\t\t\n", 1},
        {"a kind in capitals", "2\t1\t1\tA\t\tDialog\tT\t\t\n", 1},
        {"an offset without its Y", "2\t1\t1\tA\t\tnormal\tT\t5\t\n", 1},
        {"an offset without its X", "2\t1\t1\tA\t\tnormal\tT\t\t5\n", 1},
        {"an offset that is no number", "2\t1\t1\tA\t\tnormal\tT\tx\t5\n", 1},
        {"an offset beyond 32 bits", "2\t1\t1\tA\t\tnormal\tT\t1\t-2147483649\n", 1},
        {"slot 0", "0\t1\t1\tA\t\t\t\t\t\n", 1},
        {"slot 7", "7\t1\t1\tA\t\t\t\t\t\n", 1},
        {"no number", "2\tx\t1\tA\t\t\t\t\t\n", 1},
        {"beyond 32 bits", "2\t1\t2147483648\tA\t\t\t\t\t\n", 1},
        {"a sign", "2\t+1\t1\tA\t\t\t\t\t\n", 1},
        {"no application", "2\t1\t1\t\t\tnormal\tT\t\t\n", 1},
        {"a point already named", "1\t1\t1\tB\t\t\t\t\t\n", 1},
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
        KlickAnwendungenAusText(kopf + vorne + hinten + "3\t1\t1\tWhats\t\tnormal\tWhatsApp\t1\t2");
    EXPECT_EQ(abgeschnitten.anwendungen, gute) << "a last line cut short";
    EXPECT_EQ(abgeschnitten.beschaedigt, 1);

    for (const QByteArray& fremd : {QByteArray(), QByteArray("Fernwerk Klick-Anwendungen 4\n"),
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
