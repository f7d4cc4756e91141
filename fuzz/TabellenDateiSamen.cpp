// Writes the seed corpus of the table file fuzzer into the given folder: the files the writer
// makes, and the other forms of the format that only files from elsewhere hold.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

bool schreibe(const QDir& ordner, const char* name, const QByteArray& bytes) {
    QFile f(ordner.filePath(name));
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    // Also succeeds when the folder exists, so the corpus can be written again in place.
    if (!ordner.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Seeds are gathered here under their file names and written together at the end.
    std::vector<std::pair<const char*, QByteArray>> samen;

    samen.emplace_back("empty_step_table", speichern(*neueSchrittTabelle()));
    samen.emplace_back("empty_block_list", speichern(*neueSperrliste()));
    {
        auto t = neueSchrittTabelle();
        // The rows mix absent cells with an empty string, and only the last carries attributes of
        // its own.
        t->ersetzeZeilen({zeile({QString("Paste"), {}, {}}),
                          zeile({QString("Warten"), QString("500"), QString("")}),
                          zeile({QString("Click"), QString("1024"), QString("-12")},
                                {0x0488, 1, 20, {1, 2, 3, 4, 5}})},
                         WurzelAttribute{0x0018, 2, 0});
        samen.emplace_back("step_table", speichern(*t));
    }
    {
        auto t = neueSperrliste();
        // Besides plain digits, this has text beyond Latin-1, including a character that takes two
        // UTF-16 units, and an absent cell.
        t->ersetzeZeilen({zeile({QString("00493012345")}), zeile({QString("Löschen 東京 📞")}),
                          zeile({std::nullopt})});
        samen.emplace_back("block_list", speichern(*t));
    }
    {
        DateiBauer b;
        b.roh("DXAFMT").datenKopf(3).i32(3);
        b.satz8("DXAFMT", {"Paste", std::nullopt, std::nullopt});
        // Holds bytes above 0x7F that are not valid UTF-8, so they have to be read as 8-bit
        // characters.
        b.satz8("", {"L\xF6schen", QByteArray("\x80\x9F"), QByteArray()});
        // This single byte is the third of the three records announced above.
        b.byte(1);
        b.i32(3).zeile(0).zeile(1).zeile(2).u16(0x000A).i32(3);
        samen.emplace_back("8bit_records", b.datei());
    }
    {
        DateiBauer b;
        b.datenKopf(1)
            .i32(3)
            .satz16({QString("a")})
            .satz16({QString("kind")})
            .satz16({QString("c")});
        // Two counts the top-level rows only: record 0 has one child, record 1, and record 2
        // follows as the second top-level row.
        b.i32(2);
        b.i32(0).i32(0x0014).i32(1).i32(4).i32(5).i32(6);
        b.i32(1).i32(0x0010).i32(0).i32(0).i32(0);
        b.i32(2).i32(0x0001).i32(-1).i32(-1).i32(-1);
        b.i32(0x0014).i32(2);
        samen.emplace_back("version4", b.datei(4));
    }
    {
        DateiBauer b;
        b.datenKopf(1).i32(4);
        // The records are stored in a different order from the rows, which name them as 3, 1, 0,
        // 2. That makes oben0 the parent of kind, kind the parent of enkel, and oben1 the second
        // top-level row.
        for (const char* text : {"enkel", "kind", "oben1", "oben0"})
            b.satz16({QString(text)});
        b.i32(2);
        b.i32(3).u16(0x000A).i32(1).bilder();
        b.i32(1).u16(0x000A).i32(1).bilder();
        b.zeile(0);
        b.i32(2).u16(0x0402).byte(0).i32(0).bilder();
        b.u16(0x001A).i32(2);
        samen.emplace_back("child_rows", b.datei());
    }
    {
        DateiBauer b;
        // No records and no rows, yet the row count of 0 is written out at the end.
        b.datenKopf(3).i32(0).i32(0).u16(0x000A).i32(0);
        samen.emplace_back("long_root", b.datei());
    }

    {
        // Many rows naming one large record: a reader that decodes the record for every row
        // needs the record's size times the rows.
        DateiBauer b;
        // Each long cell takes 4000 bytes as UTF-16. Decoded anew for 300 rows, the two would need
        // 2.4 million bytes instead of 8000.
        const QString lang(2000, QChar(u'x'));
        b.datenKopf(3).i32(1).satz16({lang, lang, QString("Y")});
        b.i32(300);
        for (int i = 0; i < 300; ++i)
            b.zeile(0);
        b.u16(0x000A).i32(300);
        samen.emplace_back("shared_record", b.datei());
    }
    {
        // Records of one byte each and one row: bookkeeping per record costs many times the file.
        DateiBauer b;
        // For 4000 stream bytes and one row the fuzzer's limit is 12000 + 400 + 16384 = 28784
        // bytes, so even 16 bytes kept per record, 64000 in total, would exceed it.
        b.datenKopf(1).i32(4000).roh(QByteArray(4000, '\1'));
        // The row names the last record, so the reader has to get past the 3999 before it.
        b.i32(1).zeile(3999).u16(0x000A).i32(1);
        samen.emplace_back("tiny_records", b.datei());
    }

    // Stops at the first failure; seeds written before it stay in the folder.
    for (const auto& [name, bytes] : samen)
        if (!schreibe(ordner, name, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    return 0;
}
