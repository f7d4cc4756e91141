// Whether a save may leave a file alone: only when it holds exactly the bytes to be written.
#include "storage/GleicherInhalt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fernwerk;

// Runs the comparison over a table of file contents and wanted bytes, with one file path used
// again for each row, then over a folder.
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
        // Clears the last row's file, so that a nullptr row finds nothing at the path.
        QFile::remove(pfad);
        if (f.datei) {
            QFile d(pfad);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write(f.datei);
        }
        const std::string fall =
            std::string(f.datei ? f.datei : "(none)") + " / " + f.daten.toStdString();
        EXPECT_EQ(GleicherInhalt(pfad, f.daten), f.gleich) << fall;
    }
    ASSERT_TRUE(QDir(ordner.path()).mkdir("ordner"));
    // A folder has no bytes, yet it must not pass for an empty file.
    EXPECT_FALSE(GleicherInhalt(ordner.filePath("ordner"), QByteArray()));
}
