// The real program on GNOME Wayland without its shell extension: Automatik types nothing, the
// program says so in a box and a log line, and each call still ends on the clipboard, where a
// Wayland application reads it.
#include "WaylandHilfen.h"
#include "e2e/E2eHilfen.h"
#include "e2e/XFenster.h"
#include "support/Speicherordner.h"

#include <QProcess>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace e2e;
using namespace wayland;

namespace {

// "<window title>\t<text>" for every text of the program's windows, over AT-SPI.
QStringList fensterTexte(qint64 pid) {
    QStringList texte;
    (void)QTest::qWaitFor(
        [&] {
            QProcess p;
            p.start(QStringLiteral(FERNWERK_BARRIEREFREIE_TEXTE), {QString::number(pid)});
            if (!p.waitForFinished(30000))
                return false;
            texte = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            return p.exitCode() == 0 && !texte.isEmpty();
        },
        20000);
    return texte;
}

} // namespace

TEST(OhneErweiterung, NothingIsTypedABoxSaysWhyAndEveryCallIsOnTheClipboard) {
    WaylandTargetApp bote(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(bote.start("de.fernwerk.Bote", "Bote").toStdString(), "");
    GnomeEingabe eingabe;
    ASSERT_EQ(eingabe.error().toStdString(), "");
    // Without the extension nobody tells the test where windows are: the target, focused as the
    // only window, goes into the left half, clear of the program's window below.
    constexpr quint32 Super = 0xffeb, Links = 0xff51;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            eingabe.kombination({Super, Links});
            return bote.next([](const QString& l) { return l.startsWith(u"size 683 "); }, 1000)
                .has_value();
        },
        15000))
        << bote.reports().toStdString();
    const QPoint punkt(341, 150);
    BusMithoerer bus;
    ASSERT_TRUE(bus.laeuft());

    AnrufSpeicherordner speicher;
    ASSERT_TRUE(speicher.gueltig());
    const quint16 port = speicher.port();
    speicher.schreibeAnrufEinstellungen(300, {{"Checkboxen", "Check_WA1Aktiv", "1"}});
    speicher.schreibeSchritte(1, {{"Click", QString::number(punkt.x()), QString::number(punkt.y())},
                                  {"Warten", "300", std::nullopt},
                                  {"Paste", std::nullopt, std::nullopt}});
    const int sitzungenVorher = bus.anzahl(QStringLiteral("member=CreateSession"));
    FernwerkProzess fernwerk(speicher.datenOrdner());
    aufWayland(fernwerk);
    // The texts of its window are read back over the accessibility bus.
    fernwerk.umgebung("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    ASSERT_EQ(fernwerk.starten().toStdString(), "");
    XFenster x;

    // One box, over the main window, once it is shown.
    const unsigned long box =
        fernwerk.warteAufFenster(x, [&](unsigned long w) { return x.gehoertZu(w) != 0; });
    ASSERT_NE(box, 0u) << fernwerk.fehlerAusgabe().toStdString();
    EXPECT_EQ(x.titel(box).toStdString(), "Fernwerk");
    QThread::msleep(500); // drawn
    EXPECT_EQ(bildschirmfoto("ohne-erweiterung-box"), "");
    const QStringList texte = fensterTexte(fernwerk.pid());
    // The box's title is the program's name, the main window's adds its version.
    enum { Box, Hauptfenster };
    const auto zeigt = [&](int fenster, const QString& teil) {
        return std::any_of(texte.begin(), texte.end(), [&](const QString& t) {
            const QString titel = t.section(u'\t', 0, 0);
            return (fenster == Box ? titel == u"Fernwerk" : titel.startsWith(u"Fernwerk V")) &&
                   t.section(u'\t', 1).contains(teil);
        });
    };
    EXPECT_TRUE(zeigt(Box, "Sie antwortet nicht: Automatik tippt keine Anrufe"))
        << "the box\n"
        << texte.join(u'\n').toStdString();
    EXPECT_TRUE(zeigt(Hauptfenster, "Wayland-Sitzung ohne Fernwerk-Erweiterung: Automatik tippt "
                                    "keine Anrufe. Einschalten mit „gnome-extensions enable "
                                    "fernwerk@fernwerk.de“"))
        << "the log line\n"
        << texte.join(u'\n').toStdString();
    const unsigned long hauptfenster = x.gehoertZu(box);
    EXPECT_TRUE(x.sichtbar(hauptfenster));
    x.schliessenAnfordern(box);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return x.fensterVon(fernwerk.pid()) == std::vector<unsigned long>{hauptfenster}; },
        10000))
        << "the box did not go";

    EXPECT_EQ(bildschirmfoto("ohne-erweiterung"), "");
    for (const QString& n : {QStringLiteral("0301234501"), QStringLiteral("0301234502"),
                             QStringLiteral("0301234503")}) {
        // The target has the focus, as the messenger would.
        eingabe.klick(punkt.x(), punkt.y());
        ASSERT_TRUE(bote.next([](const QString& l) { return l.startsWith(u"release "); }))
            << bote.reports().toStdString();
        ASSERT_TRUE(bote.clear());
        QThread::msleep(600);
        ASSERT_TRUE(anrufSenden(port, n));
        EXPECT_TRUE(bus.warteAuf(QStringLiteral("Anruf %1 nicht eingetippt").arg(n)))
            << n.toStdString() << ": no notification of the call\n"
            << bus.alles().toStdString();
        EXPECT_EQ(bote.text().toStdString(), "") << n.toStdString();
        EXPECT_FALSE(bote.next([](const QString& l) { return l.startsWith(u"press "); }, 0))
            << n.toStdString() << ": the program clicked";
        EXPECT_TRUE(QTest::qWaitFor([&] { return bote.clipboard() == n; }, 10000))
            << n.toStdString() << ": the clipboard as the GTK application reads it is \""
            << bote.clipboard().value_or("(no answer)").toStdString() << "\"";
    }
    // Not even a remote-desktop session was opened.
    EXPECT_EQ(bus.anzahl(QStringLiteral("member=CreateSession")), sitzungenVorher);
    EXPECT_TRUE(fernwerk.laeuft()) << fernwerk.fehlerAusgabe().toStdString();
    x.schliessenAnfordern(hauptfenster);
    EXPECT_EQ(fernwerk.warteAufEnde(), std::optional<int>(0))
        << fernwerk.fehlerAusgabe().toStdString();
}
