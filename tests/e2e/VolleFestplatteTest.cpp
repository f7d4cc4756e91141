// A storage folder on a full file system: no save empties or shortens a file, and the user is
// told. The folder is a small tmpfs of the test's own, which needs the power to mount (root in
// CI); without it the test is skipped.
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/XTestClient.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>

using namespace e2e;

namespace {

// A tmpfs of the given size mounted on a folder until the object goes.
class KleinesDateisystem {
public:
    KleinesDateisystem(const QString& ordner, int kib) : ordner_(QFile::encodeName(ordner)) {
        const QByteArray optionen = "size=" + QByteArray::number(kib) + "k,mode=0755";
        if (::mount("tmpfs", ordner_.constData(), "tmpfs", 0, optionen.constData()) == 0)
            eingehaengt_ = true;
        else
            fehler_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~KleinesDateisystem() {
        if (eingehaengt_)
            ::umount2(ordner_.constData(), MNT_DETACH);
    }
    KleinesDateisystem(const KleinesDateisystem&) = delete;
    KleinesDateisystem& operator=(const KleinesDateisystem&) = delete;

    bool eingehaengt() const { return eingehaengt_; }
    QString fehler() const { return fehler_; }

    // Takes every free block with a file of its own.
    void fuellen() const {
        QFile fueller(QFile::decodeName(ordner_) + QStringLiteral("/fueller"));
        if (!fueller.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (fueller.write(block) == block.size()) {
        }
    }

private:
    QByteArray ordner_;
    bool eingehaengt_ = false;
    QString fehler_;
};

} // namespace

// The settings file in the folder lacks keys, so that the start's save must rewrite it; the disk
// is full. The start reports the failed save, a close by signal reports it again, and the
// settings file keeps every byte.
TEST(VolleFestplatte, AFailedSaveKeepsTheOldSettingsAndIsReported) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    KleinesDateisystem platte(speicher.pfad(), 256);
    if (!platte.eingehaengt())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << platte.fehler().toStdString();
    IniEintraege einstellungen = vollstaendigeEinstellungen();
    einstellungen.erase(einstellungen.begin() + 3); // one caption key
    speicher.schreibeEinstellungen(einstellungen);
    speicher.schreibeSchritte(1, {{"Paste", std::nullopt, std::nullopt}});
    speicher.schreibeSperrliste({"0301111111"});
    const QByteArray ini = speicher.dateien().value("Einstellungen.ini");
    ASSERT_GT(ini.size(), 500);
    platte.fuellen();
    XFenster x;
    XTestClient tasten;

    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    // The start's failed save is shown in an error box before the window.
    const unsigned long box = fernwerk.warteAufFenster(x, [](unsigned long) { return true; });
    ASSERT_NE(box, 0u) << fernwerk.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(box).toStdString(), "Fernwerk");
    EXPECT_EQ(speicher.dateien().value("Einstellungen.ini"), ini);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk") << "the start stopped at its save";

    fernwerk.signal(SIGTERM);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(1));
    const QString fehler = fernwerk.fehlerAusgabe();
    EXPECT_TRUE(fehler.contains("fernwerk: Beim Beenden nicht gespeichert: In " +
                                QDir::toNativeSeparators(speicher.pfad("Einstellungen.ini")) +
                                " kann nicht geschrieben werden"))
        << fehler.toStdString();
    EXPECT_EQ(speicher.dateien().value("Einstellungen.ini"), ini);
    for (const QString& name : QDir(speicher.pfad()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name == "fueller" || name == "Einstellungen.ini" || name.endsWith(".txt"))
            << "left behind: " << name.toStdString();
}
