// The file of the applications recorded for click points: its text round trip, refused texts,
// and a save that replaces the old file only once it is complete.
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
    EXPECT_EQ(KlickAnwendungenAusText(text), anwendungen);
    EXPECT_EQ(text.count('\n'), 5) << "one line per point, no line breaks inside";
    EXPECT_TRUE(text.contains("Tab%09here 100%25\tZeile%0AUmbruch%0D\n"));
    EXPECT_EQ(KlickAnwendungenAusText(KlickAnwendungenText({})), KlickAnwendungen{});
}

TEST(KlickAnwendungen, ADamagedTextIsRefusedSayingWhere) {
    const QByteArray kopf = "Fernwerk Klick-Anwendungen 1\n";
    const struct {
        QByteArray text;
        const char* grund;
    } faelle[] = {
        {"", "die Datei endet nicht mit einer vollständigen Zeile"},
        {kopf + "1\t1\t1\tA\t", "die Datei endet nicht mit einer vollständigen Zeile"},
        {"Fernwerk Klick-Anwendungen 2\n", "die erste Zeile nennt das Format nicht"},
        {kopf + "1\t1\t1\tA\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\t1\t1\tA\t\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "0\t1\t1\tA\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "7\t1\t1\tA\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\tx\t1\tA\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\t1\t2147483648\tA\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\t+1\t1\tA\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\t1\t1\t\t\n", "Zeile 2 ist beschädigt"},
        {kopf + "1\t1\t1\tA\t\n1\t1\t1\tB\t\n", "Zeile 3 ist beschädigt"},
        {kopf + "\n", "Zeile 2 ist beschädigt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        try {
            KlickAnwendungenAusText(f.text);
            ADD_FAILURE() << "accepted";
        } catch (const KlickAnwendungenFehler& e) {
            EXPECT_STREQ(e.what(), f.grund);
        }
    }
}

TEST(KlickAnwendungen, ASaveReplacesTheFileOnlyWhenItIsComplete) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("KlickAnwendungen.txt");
    const KlickAnwendungen erste{{{1, 1, 2}, {"A", {}}}};
    KlickAnwendungenSpeichern(erste, pfad);
    EXPECT_EQ(KlickAnwendungenLaden(pfad), erste);

    const KlickAnwendungen zweite{{{2, 3, 4}, {"B", {}}}};
    {
        // No temporary file can be made beside it: the file is written in place, as the tables
        // are in such a folder; where it cannot be written either, the save fails.
        ReadOnlyFolder gesperrt(ordner.path());
        EXPECT_NO_THROW(KlickAnwendungenSpeichern(zweite, pfad));
        EXPECT_EQ(KlickAnwendungenLaden(pfad), zweite);
        EXPECT_THROW(KlickAnwendungenSpeichern(erste, ordner.filePath("neu.txt")),
                     KlickAnwendungenFehler);
    }
    EXPECT_EQ(KlickAnwendungenLaden(pfad), zweite);
    EXPECT_FALSE(QFileInfo::exists(ordner.filePath("neu.txt")));
    EXPECT_THROW(KlickAnwendungenLaden(ordner.filePath("fehlt.txt")), KlickAnwendungenFehler);
}
