// The file operations: saving through a temporary file, and every way a save or load can fail.
#include "storage/DateiBauer.h"
#include "storage/TabellenHilfen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

// A file that cannot be opened yields a marker text, so comparing it with expected bytes fails
// instead of passing as an empty file.
QByteArray inhalt(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT macros return from this helper alone, so the calling test goes on after a failure.
// The file is closed on return, and with that its bytes are flushed before anyone reads them.
void schreibe(const QString& pfad, const QByteArray& bytes) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The row index is padded to six digits, so row 1 holds 0049301234000001 and, below a million
// rows, each number is different and 16 digits long.
std::unique_ptr<Tabelle> sperrlisteMit(int zeilen) {
    auto t = neueSperrliste();
    std::vector<TabellenZeile> z;
    for (int i = 0; i < zeilen; ++i)
        z.push_back(zeile({QString("0049301234%1").arg(i, 6, 10, QChar('0'))}));
    t->ersetzeZeilen(std::move(z));
    return t;
}

// Turns the exception into a value: nullopt means the save succeeded, otherwise the message is
// returned. Exceptions of other types pass through.
std::optional<QString> speichereDatei(const Tabelle& t, const QString& pfad) {
    try {
        SaveToFile(t, pfad);
    } catch (const TabellenDateiFehler& f) {
        return f.meldung();
    }
    return std::nullopt;
}

// Each test gets its own folder, which is removed with the fixture. Hidden entries are listed too,
// so a leftover temporary file cannot go unnoticed, and the names come sorted, which the list
// comparisons rely on.
struct TabellenDatei : ::testing::Test {
    QTemporaryDir ordner;
    QString pfad(const QString& name) const { return ordner.filePath(name); }
    QStringList eintraege() const {
        return QDir(ordner.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(TabellenDatei, SaveReplacesTheFileWithExactlyTheStreamAndLoadReadsItBack) {
    const QString datei = pfad("TabelleSperrliste.txt");
    // The old content is no table, so bytes of it that survived the save would show in the
    // comparison below.
    schreibe(datei, QByteArray(5000, 'x'));
    auto t = sperrlisteMit(3);
    ASSERT_EQ(speichereDatei(*t, datei), std::nullopt);
    EXPECT_EQ(inhalt(datei), speichern(*t));
    EXPECT_EQ(eintraege(), QStringList{"TabelleSperrliste.txt"});

    auto geladen = neueSperrliste();
    LoadFromFile(*geladen, datei);
    EXPECT_EQ(geladen->zeilen(), t->zeilen());
}

// Whether the path still names the file that the second path was linked to: a save that
// replaces the file gives the path a new one, a save that leaves it alone does not.
bool nochDieselbeDatei(const QString& pfad, const QString& verweis) {
    // The keyword struct is needed because the function stat has the same name as the type.
    struct stat a {};
    struct stat b {};
    // A path that cannot be examined counts as not the same file. Inode numbers alone are enough
    // here because a hard link lies on the same file system as its target.
    return ::stat(QFile::encodeName(pfad).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(verweis).constData(), &b) == 0 && a.st_ino == b.st_ino;
}

TEST_F(TabellenDatei, ASaveThatChangesNothingLeavesTheFileAsItIs) {
    const QString datei = pfad("TabelleSperrliste.txt");
    const QString verweis = pfad("verweis");
    auto t = sperrlisteMit(3);
    ASSERT_EQ(speichereDatei(*t, datei), std::nullopt);
    // The hard link keeps the first file's inode in use after a replacement, so the new file
    // cannot be given the same number by chance.
    ASSERT_EQ(::link(QFile::encodeName(datei).constData(), QFile::encodeName(verweis).constData()),
              0);
    ASSERT_EQ(speichereDatei(*t, datei), std::nullopt);
    EXPECT_TRUE(nochDieselbeDatei(datei, verweis)) << "the same bytes were written again";

    // Same size, other bytes: written.
    t->setzeZelle(t->zeile(1), 0, QString("0049301234999999"));
    // Makes sure the sizes really are equal, so that only a comparison of the bytes can notice the
    // change.
    ASSERT_EQ(speichern(*t).size(), inhalt(datei).size());
    ASSERT_EQ(speichereDatei(*t, datei), std::nullopt);
    EXPECT_FALSE(nochDieselbeDatei(datei, verweis));
    EXPECT_EQ(inhalt(datei), speichern(*t));

    // Shorter and longer content: written.
    for (int zeilen : {2, 4}) {
        // The file holds three rows at first, so two rows shorten it and four then lengthen it.
        auto anders = sperrlisteMit(zeilen);
        ASSERT_EQ(speichereDatei(*anders, datei), std::nullopt);
        EXPECT_EQ(inhalt(datei), speichern(*anders)) << zeilen << " rows";
    }
    EXPECT_EQ(eintraege(), (QStringList{"TabelleSperrliste.txt", "verweis"}));
}

TEST_F(TabellenDatei, AFileThatCannotBeOpenedLeavesTheTableUnchanged) {
    QDir(ordner.path()).mkdir("ordner");
    for (const QString& name : {QString("fehlt.txt"), QString("ordner")}) {
        SCOPED_TRACE(name.toStdString());
        // The probe fails on the same path in the same way and so supplies the system's own error
        // text, which the expected message below ends with.
        QFile probe(pfad(name));
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly));
        auto t = sperrlisteMit(2);
        const auto vorher = t->zeilen();
        try {
            LoadFromFile(*t, pfad(name));
            ADD_FAILURE() << "no error";
        } catch (const TabellenDateiFehler& f) {
            EXPECT_EQ(f.meldung(),
                      QString("Datei %1 kann nicht geöffnet werden. %2")
                          .arg(QDir::toNativeSeparators(pfad(name)), probe.errorString()));
        }
        EXPECT_EQ(t->zeilen(), vorher);
    }
}

TEST_F(TabellenDatei, AFileThatCannotBeCreatedIsReportedWithItsPath) {
    schreibe(pfad("datei"), "inhalt");
    QDir(ordner.path()).mkdir("ordner");
    // The first name needs a folder where a plain file stands, the second is itself a folder.
    for (const QString& name : {QString("datei/TabelleWA1.txt"), QString("ordner")}) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QString> meldung = speichereDatei(*sperrlisteMit(1), pfad(name));
        const QString anfang = QString("Datei \"%1\" kann nicht erstellt werden. ")
                                   .arg(QDir::toNativeSeparators(pfad(name)));
        ASSERT_TRUE(meldung.has_value());
        EXPECT_TRUE(meldung->startsWith(anfang)) << meldung->toStdString();
        // The wording of the cause is left open; there only has to be some text after the fixed
        // beginning.
        EXPECT_GT(meldung->size(), anfang.size()) << "the cause is missing";
    }
    EXPECT_EQ(inhalt(pfad("datei")), "inhalt");
    EXPECT_TRUE(QFileInfo(pfad("ordner")).isDir());
    EXPECT_EQ(eintraege(), (QStringList{"datei", "ordner"}));
}

// Lowers the size limit for files this process writes; writes past it fail with EFBIG.
class DateiGroessenGrenze {
public:
    // SIGXFSZ is ignored before the limit drops, because its default action would end the process
    // instead of letting the write fail. Only the soft limit is lowered: an unprivileged process
    // could not raise the hard one again. The limit holds for the whole process, so keep the
    // object's scope short.
    explicit DateiGroessenGrenze(rlim_t bytes) {
        struct sigaction ignorieren {};
        ignorieren.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignorieren, &signalVorher_);
        getrlimit(RLIMIT_FSIZE, &vorher_);
        rlimit neu = vorher_;
        neu.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &neu);
    }
    ~DateiGroessenGrenze() {
        // The limit goes back up first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &vorher_);
        sigaction(SIGXFSZ, &signalVorher_, nullptr);
    }

private:
    rlimit vorher_{};
    struct sigaction signalVorher_ {};
};

TEST_F(TabellenDatei, AWriteThatFailsPartWayLeavesThePreviousFileAsItWas) {
    const QString datei = pfad("TabelleSperrliste.txt");
    ASSERT_EQ(speichereDatei(*sperrlisteMit(2), datei), std::nullopt);
    const QByteArray alt = inhalt(datei);

    std::optional<QString> meldung;
    {
        // The inner block lifts the limit again before the results are checked and reported.
        DateiGroessenGrenze grenze(4096);
        meldung = speichereDatei(*sperrlisteMit(5000), datei);
    }
    EXPECT_EQ(meldung, QString("Stream-Schreibfehler"));
    EXPECT_EQ(inhalt(datei), alt);
    EXPECT_EQ(eintraege(), QStringList{"TabelleSperrliste.txt"});
}

TEST_F(TabellenDatei, ASaveKilledHalfWayLeavesThePreviousFileAsItWas) {
    const QString datei = pfad("TabelleSperrliste.txt");
    ASSERT_EQ(speichereDatei(*sperrlisteMit(2), datei), std::nullopt);
    const QByteArray alt = inhalt(datei);
    // Built before the fork, so the child has nothing left to do but save.
    auto neu = sperrlisteMit(5000);

    const pid_t kind = fork();
    ASSERT_NE(kind, -1) << std::strerror(errno);
    if (kind == 0) {
        // The kernel ends this process with SIGXFSZ at the first write past 4096 bytes.
        rlimit keinKern{0, 0};
        // Dying from SIGXFSZ would normally dump core; a limit of zero prevents the file.
        setrlimit(RLIMIT_CORE, &keinKern);
        signal(SIGXFSZ, SIG_DFL);
        // The hard limit can be lowered as well, since the child ends here and restores nothing.
        rlimit grenze{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &grenze);
        try {
            SaveToFile(*neu, datei);
        } catch (...) {
        }
        // Reached only if the signal did not come, which the parent sees as a normal exit. _exit
        // runs no destructors, so the child does not delete the folder that the parent still uses,
        // and it does not flush copied output buffers.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted, status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The folder's entries are not compared here, because a killed process cannot clean up after
    // itself.
    EXPECT_EQ(inhalt(datei), alt);
}

// A seekable device that takes only so many bytes in all, like a disk that fills up.
class BegrenztesGeraet : public QIODevice {
public:
    explicit BegrenztesGeraet(qint64 grenze) : grenze_(grenze) {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return daten.size(); }
    QByteArray daten;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 anzahl) override {
        // A write that does not fit is refused whole. The limit counts the bytes of all writes, so
        // overwriting earlier bytes uses it up too, although the data does not grow.
        if (geschrieben_ + anzahl > grenze_)
            return -1;
        geschrieben_ += anzahl;
        // After a seek back the bytes are replaced in place; the array grows only when a write
        // runs past its end. QIODevice moves pos() on after this function returns.
        if (pos() + anzahl > daten.size())
            daten.resize(pos() + anzahl);
        std::memcpy(daten.data() + pos(), bytes, anzahl);
        return anzahl;
    }

private:
    qint64 grenze_;
    qint64 geschrieben_ = 0;
};

TEST(TabellenSchreiben, AFailingDeviceGivesAWriteError) {
    struct Fall {
        int zeilen;
        qint64 fehlend; // bytes the device refuses of all that a save writes
    };
    // A save writes the file, then its length field again: 4 missing bytes fail only that
    // last write. Many rows take several writes, and the device may give up in any of them.
    const Fall faelle[] = {{1, 0},      {1, 1},     {1, 4},     {1, 5},
                           {1, 100000}, {20000, 1}, {20000, 4}, {20000, 1'000'000}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.zeilen << " rows, " << f.fehlend << " bytes missing");
        auto t = sperrlisteMit(f.zeilen);
        const QByteArray erwartet = speichern(*t);
        // With N expected bytes a full save writes N + 4. If 4 are missing, the limit is N: the
        // file fits and the repeated length field fails. If 1 is missing, the limit is N + 3 and
        // that same write is still refused whole. If 5 are missing, the limit is N - 1 and the
        // file itself no longer fits.
        BegrenztesGeraet geraet(erwartet.size() + 4 - f.fehlend);
        std::optional<QString> meldung;
        try {
            SaveToStream(*t, geraet);
        } catch (const TabellenDateiFehler& fehler) {
            meldung = fehler.meldung();
        }
        if (f.fehlend == 0) {
            EXPECT_EQ(meldung, std::nullopt);
            // Equal bytes also show that the second length field went over the first one and was
            // not appended.
            EXPECT_EQ(geraet.daten, erwartet);
        } else {
            EXPECT_EQ(meldung, QString("Stream-Schreibfehler"));
        }
    }
}

} // namespace
