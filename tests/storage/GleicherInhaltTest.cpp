// Whether a save may leave a file alone: only when it holds exactly the bytes to be written.
#include "storage/GleicherInhalt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(GleicherInhalt, OnlyAFileWithExactlyTheBytesCounts) {
    QTemporaryDir ordner;
    const struct {
        const char* datei; // nullptr: no file
        QByteArray daten;
        bool gleich;
    } faelle[] = {
        {"abc", "abc", true},  {"", "", true},       {"abc", "ab", false},  {"ab", "abc", false},
        {"abc", "abd", false}, {nullptr, "", false}, {nullptr, "x", false},
    };
    for (const auto& f : faelle) {
        const QString pfad = ordner.filePath("datei");
        QFile::remove(pfad);
        if (f.datei) {
            QFile d(pfad);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write(f.datei);
        }
        const std::string fall =
            std::string(f.datei ? f.datei : "(none)") + " / " + f.daten.toStdString();
        EXPECT_EQ(GleicherInhalt(pfad, f.daten), f.gleich) << fall;
        // The same written piece by piece through the comparing device, which passes it on.
        QBuffer ziel;
        ziel.open(QIODevice::WriteOnly);
        InhaltsVergleich vergleich(pfad, ziel);
        vergleich.write(f.daten.left(1));
        vergleich.write(f.daten.mid(1));
        EXPECT_EQ(vergleich.gleich(), f.gleich) << fall;
        EXPECT_EQ(ziel.data(), f.daten) << fall;
    }
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner"));
    EXPECT_FALSE(GleicherInhalt(ordner.filePath("ordner"), QByteArray()));
}

// The table writer puts the device's size into its header first and patches it at the end.
TEST(GleicherInhalt, AHeaderPatchedWithTheFinalSizeComparesEqualForTheSameContent) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("datei");
    auto mitKopf = [](const QByteArray& nutzlast) {
        return QByteArray(1, static_cast<char>(1 + nutzlast.size())) + nutzlast;
    };
    auto schreiben = [](QIODevice& g, const QByteArray& nutzlast) {
        g.write(QByteArray(1, static_cast<char>(g.size())));
        g.write(nutzlast);
        const qint64 groesse = g.size();
        g.seek(0);
        g.write(QByteArray(1, static_cast<char>(groesse)));
        g.seek(groesse);
    };
    QFile d(pfad);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(mitKopf("abcd"));
    d.close();
    for (const QByteArray& nutzlast :
         {QByteArray("abcd"), QByteArray("abc"), QByteArray("abcde")}) {
        QBuffer ziel;
        ziel.open(QIODevice::WriteOnly);
        InhaltsVergleich vergleich(pfad, ziel);
        schreiben(vergleich, nutzlast);
        EXPECT_EQ(vergleich.gleich(), nutzlast == "abcd") << nutzlast.toStdString();
        EXPECT_EQ(ziel.data(), mitKopf(nutzlast)) << nutzlast.toStdString();
    }
}
