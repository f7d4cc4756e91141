// Replacing a file while this process holds it open: Windows refuses that (a reader without
// delete sharing blocks the replacement), so a save that compares with the old file must have
// closed it again before the new one takes its place. This test program replaces rename() and
// renameat2() with versions that refuse, as Windows does, while any descriptor of the process is
// open on the file being replaced; every other call goes on to the C library.
#include "storage/IniDatei.h"
#include "storage/TabellenHilfen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace fernwerk;
using namespace fernwerk::test;

namespace {

std::atomic<int> ersetzt{0};
std::atomic<int> verweigert{0};

// Whether a descriptor of this process is open on the file at the path.
bool offen(int ordner, const char* pfad) {
    struct stat ziel {};
    if (fstatat(ordner, pfad, &ziel, 0) != 0)
        return false;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return false;
    bool gefunden = false;
    while (const dirent* e = readdir(fds)) {
        struct stat st {};
        const int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd != dirfd(fds) && fstat(fd, &st) == 0 &&
            st.st_dev == ziel.st_dev && st.st_ino == ziel.st_ino)
            gefunden = true;
    }
    closedir(fds);
    return gefunden;
}

} // namespace

extern "C" int rename(const char* von, const char* nach) {
    using Fn = int (*)(const char*, const char*);
    static const auto echt = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    if (offen(AT_FDCWD, nach)) {
        ++verweigert;
        errno = EBUSY;
        return -1;
    }
    ++ersetzt;
    return echt(von, nach);
}

extern "C" int renameat2(int vonOrdner, const char* von, int nachOrdner, const char* nach,
                         unsigned int flags) {
    using Fn = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto echt = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat2"));
    if (offen(nachOrdner, nach)) {
        ++verweigert;
        errno = EBUSY;
        return -1;
    }
    ++ersetzt;
    return echt(vonOrdner, von, nachOrdner, nach, flags);
}

TEST(DateiErsetzen, NoFileIsHeldOpenWhileItIsReplaced) {
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());

    const QString tabelle = ordner.filePath("TabelleWA1.txt");
    auto t = neueSchrittTabelle();
    t->ersetzeZeilen({zeile({QString("Paste"), std::nullopt, std::nullopt})}, {});
    SaveToFile(*t, tabelle);
    t->ersetzeZeilen({zeile({QString("Warten"), QString("500"), std::nullopt})}, {});
    const int vorher = ersetzt;
    EXPECT_NO_THROW(SaveToFile(*t, tabelle));
    EXPECT_GT(ersetzt, vorher) << "the table file was replaced through rename";
    auto wieder = neueSchrittTabelle();
    LoadFromFile(*wieder, tabelle);
    EXPECT_EQ(wieder->zeilen(), t->zeilen());

    const QString einstellungen = ordner.filePath("Einstellungen.ini");
    IniDatei ini = IniDatei::laden(einstellungen);
    ini.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 8123);
    ini.speichern();
    IniDatei nochmal = IniDatei::laden(einstellungen);
    nochmal.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 9123);
    EXPECT_NO_THROW(nochmal.speichern());
    EXPECT_EQ(IniDatei::laden(einstellungen).liesGanzzahl("Editfelder", "cxSpinEdit1", 0), 9123);

    EXPECT_EQ(verweigert, 0);
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Einstellungen.ini", "TabelleWA1.txt"}));
}

// The stand-in refuses for real: a file held open cannot be replaced.
TEST(DateiErsetzen, TheStandInRefusesToReplaceAnOpenFile) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath("datei");
    QFile alt(pfad);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.flush();
    const int vorher = verweigert;
    auto t = neueSperrliste();
    EXPECT_THROW(SaveToFile(*t, pfad), TabellenDateiFehler);
    EXPECT_EQ(verweigert, vorher + 1);
}
