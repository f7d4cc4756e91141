// What the desktop learns about the real program's window from the X server: its icon, its
// class, which the menu entry names, and on a Wayland session the program on XWayland with its
// box about where clicks and typing arrive.
#include "FernwerkProzess.h"
#include "XFenster.h"
#include "support/Speicherordner.h"
#include "support/XTestClient.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace e2e;

namespace {

const QString Quellen = QStringLiteral(FERNWERK_SOURCE_DIR);

// The largest difference of one colour channel, alpha included; colours under a fully
// transparent pixel do not count. Qt's premultiplied pixmaps may round by one.
int abweichung(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int groesste = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            for (int d : {qAlpha(p) - qAlpha(q), qRed(p) - qRed(q), qGreen(p) - qGreen(q),
                          qBlue(p) - qBlue(q)})
                groesste = std::max(groesste, std::abs(d));
        }
    return groesste;
}

QString desktopEintrag(const QString& schluessel) {
    QFile f(Quellen + "/packaging/de.fernwerk.Fernwerk.desktop");
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no desktop file>");
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith(schluessel.toUtf8() + "="))
            return QString::fromUtf8(zeile.mid(schluessel.size() + 1)).trimmed();
    return {};
}

} // namespace

TEST(FensterIdentitaet, TheWindowCarriesTheProgramsIconAndTheClassItsMenuEntryNames) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    XFenster x;
    FernwerkProzess fernwerk(speicher.datenOrdner());
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    const unsigned long fenster = fernwerk.warteAufHauptfenster(x);
    ASSERT_NE(fenster, 0u) << fernwerk.fehlerAusgabe().toStdString();

    // The icon in every size built into the program, pixel for pixel.
    const std::vector<QImage> symbole = x.symbole(fenster);
    for (int groesse : {16, 24, 32, 48, 64, 128}) {
        const auto bild = std::find_if(symbole.begin(), symbole.end(), [&](const QImage& b) {
            return b.size() == QSize(groesse, groesse);
        });
        ASSERT_NE(bild, symbole.end()) << groesse << " of " << symbole.size();
        const QImage erwartet =
            QImage(Quellen + QStringLiteral("/src/app/symbol/fernwerk-%1.png").arg(groesse))
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(erwartet.isNull());
        EXPECT_LE(abweichung(*bild, erwartet), 2) << groesse;
    }

    // Desktops match WM_CLASS's class against the menu entry's StartupWMClass.
    const auto [instanz, klasse] = x.wmClass(fenster);
    EXPECT_EQ(instanz.toStdString(), "fernwerk");
    EXPECT_EQ(klasse.toStdString(), "Fernwerk");
    EXPECT_EQ(desktopEintrag("StartupWMClass").toStdString(), klasse.toStdString());
    EXPECT_EQ(desktopEintrag("Icon").toStdString(), "de.fernwerk.Fernwerk");
    // Qt 6.4's X11 platform sets neither property; where a Qt does, it names the menu entry.
    for (const char* name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (const auto wert = x.utf8Eigenschaft(fenster, name)) {
            EXPECT_EQ(wert->toStdString(), "de.fernwerk.Fernwerk") << name;
        }
    }
}

// Qt would pick its Wayland platform, which is not even installed here: the program chooses
// XWayland (the test's X server) and says once in a box where its input arrives.
TEST(FensterIdentitaet, OnAWaylandSessionTheProgramRunsOnXWaylandAndSaysSoInABox) {
    Speicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    XFenster x;
    XTestClient tasten;
    FernwerkProzess fernwerk(speicher.datenOrdner());
    fernwerk.umgebung("XDG_SESSION_TYPE", "wayland");
    fernwerk.umgebung("WAYLAND_DISPLAY", "wayland-fernwerk-test");
    fernwerk.umgebung("QT_QPA_PLATFORM", "wayland");
    ASSERT_EQ(fernwerk.starten().toStdString(), "");

    const unsigned long box =
        fernwerk.warteAufFenster(x, [&](unsigned long w) { return x.gehoertZu(w) != 0; });
    ASSERT_NE(box, 0u) << fernwerk.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(box).toStdString(), "Fernwerk");
    const unsigned long fenster = x.gehoertZu(box);
    EXPECT_TRUE(x.sichtbar(fenster)) << "the box comes after the window";
    EXPECT_EQ(x.titel(fenster).toStdString(), "Fernwerk V2.0.7");

    ASSERT_TRUE(QTest::qWaitFor([&] { return tasten.activeWindow() == box; }, 10000));
    tasten.chord({"Return"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return x.fensterVon(fernwerk.pid()) == std::vector<unsigned long>{fenster}; }, 10000))
        << "one box, and it has gone";
    x.schliessenAnfordern(fenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
}
