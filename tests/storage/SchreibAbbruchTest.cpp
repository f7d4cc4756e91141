// A table written in place (its folder holds no temporary file) and stopped part-way, as a crash
// would stop it: whatever byte the write reached, the next load gives the old table or the new
// one, and the save after it leaves a file that loads by itself.
#include "storage/TabellenHilfen.h"
#include "storage/Zwischenkopie.h"
#include "support/EigenerTempOrdner.h"
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

struct Absturz {};

// Hands the first bytes to the file and ends the save there, with nothing after it: no sync, no
// cut to length, no cleanup.
AnOrtSchreiben abbrechenNach(qint64 bytes) {
    return [bytes](QFileDevice& datei, const QByteArray& daten) -> qint64 {
        datei.write(daten.constData(), std::min<qint64>(bytes, daten.size()));
        throw Absturz{};
    };
}

std::unique_ptr<Tabelle> schritte(std::initializer_list<std::array<const char*, 3>> zeilen) {
    auto t = neueSchrittTabelle();
    std::vector<TabellenZeile> z;
    for (const auto& [befehl, x, y] : zeilen)
        z.push_back(zeile({QString(befehl), x ? Zelle(QString(x)) : std::nullopt,
                           y ? Zelle(QString(y)) : std::nullopt}));
    t->ersetzeZeilen(std::move(z), {});
    return t;
}

std::unique_ptr<Tabelle> wartenMal6(const char* ms) {
    return schritte({{"Warten", ms, nullptr},
                     {"Warten", ms, nullptr},
                     {"Warten", ms, nullptr},
                     {"Warten", ms, nullptr},
                     {"Warten", ms, nullptr},
                     {"Warten", ms, nullptr}});
}

QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Paar {
    const char* name;
    std::function<std::unique_ptr<Tabelle>()> alt, neu;
};

const Paar paare[] = {
    {"the new table is longer",
     [] {
         return schritte({{"Paste", nullptr, nullptr}});
     },
     [] {
         return schritte(
             {{"Click", "812", "640"}, {"Warten", "500", nullptr}, {"Paste", nullptr, nullptr}});
     }},
    {"the new table is shorter",
     [] {
         return schritte(
             {{"Click", "812", "640"}, {"Warten", "500", nullptr}, {"Paste", nullptr, nullptr}});
     },
     [] {
         return schritte({{"Paste", nullptr, nullptr}});
     }},
    // New bytes over old ones of the same length read as a table of the right length.
    {"both are the same length", [] { return wartenMal6("500"); },
     [] { return wartenMal6("700"); }},
};

struct Stelle {
    const char* name;
    std::function<qint64(qint64 laenge)> bytes;
};

const Stelle stellen[] = {
    {"before the first byte", [](qint64) { return 0; }},
    {"after the first byte", [](qint64) { return 1; }},
    {"inside the header", [](qint64) { return 3; }},
    {"just after the length field", [](qint64) { return 8; }},
    {"in the middle", [](qint64 n) { return n / 2; }},
    {"before the last byte", [](qint64 n) { return n - 1; }},
    {"after the last byte, before the cut to length", [](qint64 n) { return n; }},
};

} // namespace

TEST(SchreibAbbruch, AWriteInPlaceStoppedAtAnyByteLeavesTheOldOrTheNewTable) {
    int alleinAbgelehnt = 0, alleinGemischt = 0;
    for (const Paar& paar : paare) {
        for (const Stelle& stelle : stellen) {
            SCOPED_TRACE(std::string(paar.name) + ", stopped " + stelle.name);
            QTemporaryDir ordner;
            EigenerTempOrdner temp;
            const QString pfad = ordner.filePath("TabelleWA1.txt");
            const auto alt = paar.alt();
            const auto neu = paar.neu();
            SaveToFile(*alt, pfad);
            const QByteArray neueBytes = speichern(*neu);

            ReadOnlyFolder nurLesen(ordner.path());
            if (!nurLesen.active())
                GTEST_SKIP() << "the folder cannot be made read-only here";
            EXPECT_THROW(SaveToFile(*neu, pfad, abbrechenNach(stelle.bytes(neueBytes.size()))),
                         Absturz);

            // What the file alone would give: refused, or a table that is neither.
            auto allein = neueSchrittTabelle();
            try {
                LoadFromFile(*allein, pfad);
                if (allein->zeilen() != alt->zeilen() && allein->zeilen() != neu->zeilen())
                    ++alleinGemischt;
            } catch (const TabellenDateiFehler&) {
                ++alleinAbgelehnt;
            }

            auto geladen = neueSchrittTabelle();
            ASSERT_NO_THROW(TabelleLaden(*geladen, pfad));
            EXPECT_TRUE(geladen->zeilen() == alt->zeilen() || geladen->zeilen() == neu->zeilen());

            // The next start saves what it loaded: the file then holds it by itself.
            ASSERT_NO_THROW(SaveToFile(*geladen, pfad));
            EXPECT_EQ(temp.dateien(), QStringList()) << "no copy is left";
            auto wieder = neueSchrittTabelle();
            ASSERT_NO_THROW(LoadFromFile(*wieder, pfad));
            EXPECT_EQ(wieder->zeilen(), geladen->zeilen());
        }
    }
    EXPECT_GT(alleinAbgelehnt, 0) << "the stopped writes tore the file";
    EXPECT_GT(alleinGemischt, 0) << "some left a file that reads as neither table";
}

// Without a place for the copy the file is not overwritten: a torn file could not be undone.
TEST(SchreibAbbruch, WithoutACopyTheFileIsNotWrittenInPlace) {
    QTemporaryDir ordner;
    EigenerTempOrdner temp;
    const QString pfad = ordner.filePath("TabelleWA1.txt");
    SaveToFile(*schritte({{"Paste", nullptr, nullptr}}), pfad);
    const QByteArray vorher = inhalt(pfad);
    ReadOnlyFolder tempNurLesen(temp.pfad());
    ReadOnlyFolder nurLesen(ordner.path());
    if (!nurLesen.active() || !tempNurLesen.active())
        GTEST_SKIP() << "the folders cannot be made read-only here";
    EXPECT_THROW(SaveToFile(*schritte({{"Warten", "500", nullptr}}), pfad), TabellenDateiFehler);
    EXPECT_EQ(inhalt(pfad), vorher);
}

// Only a copy that holds another table of this program replaces the file.
TEST(SchreibAbbruch, ACopyThatIsNoTableOrMatchesTheFileIsNotTaken) {
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray& datei)> kopie;
        bool bleibt;
    } faelle[] = {
        {"not a table", [](const QByteArray&) { return QByteArray("Fernwerk\n"); }, true},
        {"cut short", [](const QByteArray& d) { return d.left(d.size() - 1); }, true},
        {"the file's own bytes", [](const QByteArray& d) { return d; }, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTemporaryDir ordner;
        EigenerTempOrdner temp;
        const QString pfad = ordner.filePath("TabelleWA1.txt");
        const auto t = schritte({{"Click", "1", "2"}, {"Paste", nullptr, nullptr}});
        SaveToFile(*t, pfad);
        QFile kopie(ZwischenkopiePfad(pfad));
        ASSERT_TRUE(kopie.open(QIODevice::WriteOnly));
        kopie.write(fall.kopie(inhalt(pfad)));
        kopie.close();

        auto geladen = neueSchrittTabelle();
        EXPECT_FALSE(TabelleLaden(*geladen, pfad));
        EXPECT_EQ(geladen->zeilen(), t->zeilen());
        EXPECT_EQ(kopie.exists(), fall.bleibt);
    }
}
