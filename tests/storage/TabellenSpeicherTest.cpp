// What reading a hostile table file costs: the process's peak resident size while the reader runs
// stays within a small multiple of the file's size, whatever the file's counts announce.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Resets the peak resident size that getrusage reports to the current size (Linux 4.0 on).
bool spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

qint64 spitzeBytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return qint64(r.ru_maxrss) * 1024;
}

// One big record: three cells of 20 000 UTF-16 code units each.
QByteArray geteilterGrosserDatensatz(int zeilen) {
    DateiBauer b;
    const QString lang(20000, QChar(u'ä'));
    b.datenKopf(3).i32(1).satz16({lang, lang, lang});
    b.i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.zeile(0);
    return b.u16(0x000A).i32(zeilen).datei();
}

// Records of one byte each (no values), one row naming the first.
QByteArray winzigeDatensaetze(int anzahl) {
    DateiBauer b;
    b.datenKopf(3).i32(anzahl).roh(QByteArray(anzahl, '\1'));
    return b.i32(1).zeile(0).u16(0x000A).i32(1).datei();
}

// As many rows as the bytes allow, all on one record without values.
QByteArray nurZeilen(int zeilen) {
    DateiBauer b;
    b.datenKopf(3).i32(1).byte(1);
    b.i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.zeile(0);
    return b.u16(0x000A).i32(zeilen).datei();
}

// Every row its own record of three one-character 8-bit texts, the cheapest texts there are.
QByteArray vieleKleineTexte(int zeilen) {
    DateiBauer b;
    b.datenKopf(3).i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.satz8("", {QByteArray("1"), QByteArray("2"), QByteArray("3")});
    b.i32(zeilen);
    for (int i = 0; i < zeilen; ++i)
        b.zeile(i);
    return b.u16(0x000A).i32(zeilen).datei();
}

struct Form {
    const char* name;
    QByteArray bytes;
    int zeilen;           // rows the file names
    bool zuGross = false; // refused: a save of its rows would write far more than the file holds
};

} // namespace

// The bound the reader keeps: the file's bytes read once, the decoded texts at most twice their
// bytes, and per row its table entry (cells, attributes and the allocator's share, 400 bytes
// allowed). A row takes at least 26 bytes of the file, so this is at most about 18 times the
// file's size. Before, rows sharing one record each decoded their own copy of it (the first form
// needed 480 MB), and every record cost 8 bytes of bookkeeping (the second form 33 MB).
TEST(TabellenSpeicher, HostileFilesLoadWithinASmallMultipleOfTheirSize) {
    if (!spitzeZuruecksetzen())
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    const Form formen[] = {
        {"4000 rows sharing one record of 120 KB", geteilterGrosserDatensatz(4000), 4000, true},
        {"4 million records of one byte", winzigeDatensaetze(4'000'000), 1},
        {"200 000 rows on one record", nurZeilen(200'000), 200'000},
        {"100 000 rows with texts of their own", vieleKleineTexte(100'000), 100'000},
    };
    for (const Form& f : formen) {
        SCOPED_TRACE(f.name);
        auto t = neueSchrittTabelle();
        QByteArray kopie = f.bytes;
        QBuffer puffer(&kopie);
        ASSERT_TRUE(puffer.open(QIODevice::ReadOnly));

        ASSERT_TRUE(spitzeZuruecksetzen());
        const qint64 vorher = spitzeBytes();
        bool abgelehnt = false;
        try {
            LoadFromStream(*t, puffer);
        } catch (const TabellenDateiFehler& e) {
            abgelehnt = true;
            EXPECT_TRUE(f.zuGross) << e.what();
        }
        const qint64 zuwachs = spitzeBytes() - vorher;

        EXPECT_EQ(abgelehnt, f.zuGross);
        EXPECT_EQ(t->anzahlZeilen(), f.zuGross ? 0 : f.zeilen);
        const qint64 datei = f.bytes.size();
        const qint64 erlaubt = 3 * datei + 400 * qint64(f.zeilen) + 4 * MiB;
        EXPECT_LE(zuwachs, erlaubt)
            << "file " << datei / 1024 << " KiB, peak growth " << zuwachs / 1024 << " KiB";
        std::printf("%s: file %lld KiB, peak growth %lld KiB (%.1f x file)\n", f.name,
                    static_cast<long long>(datei / 1024), static_cast<long long>(zuwachs / 1024),
                    double(zuwachs) / double(datei));
    }
}

TEST(TabellenSpeicher, RowsNamingOneRecordShareItsTexts) {
    DateiBauer b;
    b.datenKopf(3).i32(2);
    b.satz16({QString("Click"), QString("640"), std::nullopt});
    b.satz16({QString("Paste"), std::nullopt, std::nullopt});
    b.i32(3).zeile(1).zeile(0).zeile(1).u16(0x000A).i32(3);
    auto t = neueSchrittTabelle();
    ASSERT_EQ(laden(*t, b.datei()), std::nullopt);
    const std::vector<TabellenZeile>& z = t->zeilen();
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0].zellen, (std::vector<Zelle>{QString("Paste"), std::nullopt, std::nullopt}));
    EXPECT_EQ(z[1].zellen, (std::vector<Zelle>{QString("Click"), QString("640"), std::nullopt}));
    EXPECT_EQ(z[2].zellen, z[0].zellen);
    EXPECT_EQ(z[0].zellen[0]->constData(), z[2].zellen[0]->constData()) << "one copy of the text";

    // Changing one row's cell leaves the other row that shared it as it was.
    t->setzeZelle(t->zeile(2), 0, QString("Warten"));
    EXPECT_EQ(t->zeilen()[0].zellen[0], QString("Paste"));
}
