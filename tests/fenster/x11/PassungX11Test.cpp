// The window as it opens on the test's screen, whose size and Xft.dpi the test run sets: its frame
// with the title bar on the screen, every control reachable there by the keyboard, and the log
// taking the height a maximised window gains. On a screen the window fits at 96 dpi, the layout is
// the designed one.
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "steuerelemente/Rollbereich.h"
#include "support/XTestClient.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace fernwerk;

namespace {

constexpr int FristMs = 20000;

using Rect = XTestClient::Rect;

bool enthaelt(const Rect& aussen, const Rect& innen) {
    return innen.x >= aussen.x && innen.y >= aussen.y &&
           innen.x + innen.width <= aussen.x + aussen.width &&
           innen.y + innen.height <= aussen.y + aussen.height;
}

std::string text(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

struct PassungX11 : ::testing::Test {
    XTestClient x;
    X11Desktop desktop;
    QTemporaryDir daten;
    QByteArray datenVorher = qgetenv("XDG_DATA_HOME");
    std::unique_ptr<TForm1> form;
    QStringList fehler;
    QByteArray einstellungen; // the settings file the start finds; none when empty

    // Started as the program starts it: settings read, then shown.
    void SetUp() override {
        ASSERT_TRUE(daten.isValid());
        qputenv("XDG_DATA_HOME", daten.path().toLocal8Bit());
        if (!einstellungen.isEmpty()) {
            ASSERT_TRUE(QDir(daten.path()).mkpath(QStringLiteral("Fernwerke")));
            QFile ini(daten.filePath(QStringLiteral("Fernwerke/Einstellungen.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(einstellungen);
        }
        form = std::make_unique<TForm1>(desktop);
        form->fehlerAnzeige = [this](const QString& t) { fehler << t; };
        form->hinweisAnzeige = [this](const QString& t) { fehler << t; };
        form->benachrichtigung = [](const QString&, const QString&) {};
        ASSERT_TRUE(form->starten());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        form.reset();
        qputenv("XDG_DATA_HOME", datenVorher);
    }

    unsigned long fenster() const { return form->winId(); }
    qreal faktor() const { return form->devicePixelRatioF(); }
    // A widget's rectangle on the screen in device pixels, from where the X server has the window;
    // at a fractional scale its edges round to the nearest pixel, as the window's own do.
    Rect aufDemBildschirm(const QWidget* w) {
        const Rect innen = x.area(fenster());
        const QPointF oben = QPointF(w->mapTo(form.get(), QPoint(0, 0))) * faktor();
        const QPointF unten = oben + QPointF(w->width(), w->height()) * faktor();
        const int links = qRound(oben.x()), rechts = qRound(unten.x());
        const int hoch = qRound(oben.y()), tief = qRound(unten.y());
        return {innen.x + links, innen.y + hoch, rechts - links, tief - hoch};
    }
    // The window manager has framed the window, and the X server has it where Qt has it.
    bool gerahmtUndRuhig() {
        const Rect innen = x.area(fenster()), rahmen = x.frame(fenster());
        const QSize qt = (QSizeF(form->size()) * faktor()).toSize();
        return rahmen.height > innen.height && std::abs(innen.width - qt.width()) <= 1 &&
               std::abs(innen.height - qt.height()) <= 1;
    }
    ::testing::AssertionResult rahmenAufDemBildschirm() {
        const bool ok = QTest::qWaitFor(
            [&] { return gerahmtUndRuhig() && enthaelt(x.screen(), x.frame(fenster())); }, FristMs);
        // Nothing moves it out again afterwards.
        QTest::qWait(300);
        const Rect bildschirm = x.screen(), rahmen = x.frame(fenster()), innen = x.area(fenster());
        if (ok && gerahmtUndRuhig() && enthaelt(bildschirm, rahmen) && rahmen.y < innen.y)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "frame " << text(rahmen) << ", inside "
                                             << text(innen) << ", screen " << text(bildschirm);
    }
    // Saves the screen for a look at it, where the test run names a folder.
    void foto(const QString& name) {
        const QString ordner = qEnvironmentVariable("FERNWERK_TEST_FOTOS");
        if (ordner.isEmpty())
            return;
        QDir().mkpath(ordner);
        const QString datei =
            QStringLiteral("%1/%2-%3dpi.png").arg(ordner, name).arg(qRound(96 * faktor()));
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(datei))
            << datei.toStdString();
    }
};

// Closed at a place below and right of what the screen shows now, its top left corner included.
struct PassungX11Ausserhalb : PassungX11 {
    PassungX11Ausserhalb() { einstellungen = "[Hauptfenster]\r\nTop=1200\r\nLeft=2000\r\n"; }
};

} // namespace

// Tab walks every control; each one it reaches is in view in the window and on the screen.
TEST_F(PassungX11, TheWindowOpensWithItsFrameOnTheScreenAndEveryControlCanBeReached) {
    ASSERT_TRUE(rahmenAufDemBildschirm());
    foto(QStringLiteral("geoeffnet"));
    const Rect bildschirm = x.screen();
    const Rect innen = x.area(fenster());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == fenster(); }, FristMs));

    QWidget* start = QApplication::focusWidget();
    ASSERT_EQ(start, form->whatsapp[0].ansicht);
    int erreicht = 0;
    do {
        QWidget* vorher = QApplication::focusWidget();
        x.chord({"Tab"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != vorher; }, FristMs))
            << "Tab left " << vorher->objectName().toStdString();
        QCoreApplication::processEvents();
        QWidget* w = QApplication::focusWidget();
        // A spin box's own line edit stands for the spin box.
        if (w->parentWidget()->inherits("QAbstractSpinBox"))
            w = w->parentWidget();
        const std::string name = w->objectName().toStdString();
        const Rect r = aufDemBildschirm(w);
        EXPECT_TRUE(enthaelt(bildschirm, r)) << name << " at " << text(r);
        EXPECT_TRUE(enthaelt(innen, r)) << name << " at " << text(r) << " outside " << text(innen);
        if (form->rollbereich->inhalt()->isAncestorOf(w)) {
            const QWidget* sicht = form->rollbereich->viewport();
            const QRect imBereich(w->mapTo(sicht, QPoint(0, 0)), w->size());
            EXPECT_TRUE(sicht->rect().contains(imBereich))
                << name << " scrolled out of view: " << imBereich.x() << "," << imBereich.y();
        }
        ++erreicht;
    } while (QApplication::focusWidget() != start && erreicht < 100);
    // The top strip with the switch for bringing the messenger forward, six slots, the rest.
    EXPECT_EQ(erreicht, 10 + 6 * 6 + 5) << "every control once";

    // The mouse reaches the rest: the log's scroll bar and Clear, the area's scroll bar.
    for (const QWidget* w : {static_cast<const QWidget*>(form->cxMemo1->verticalScrollBar()),
                             static_cast<const QWidget*>(form->Btn_Clear),
                             static_cast<const QWidget*>(form->rollbereich->horizontalScrollBar())})
        if (w->isVisible()) {
            EXPECT_TRUE(enthaelt(bildschirm, aufDemBildschirm(w))) << w->objectName().toStdString();
        }
    // Where the window is narrower than the controls, they scroll sideways, and nothing else.
    const bool schmal = form->width() < form->rollbereich->inhalt()->width();
    EXPECT_EQ(form->rollbereich->horizontalScrollBar()->isVisible(), schmal);
    EXPECT_FALSE(form->rollbereich->verticalScrollBar()->isVisible());
    EXPECT_GE(form->cxMemo1->height(), 126);
}

// At 96 dpi on a screen the window fits, it opens in its designed size with every control in its
// designed place.
TEST_F(PassungX11, WhereTheWindowFitsItKeepsItsDesignedLayout) {
    ASSERT_TRUE(rahmenAufDemBildschirm());
    if (faktor() != 1.0)
        GTEST_SKIP() << "the designed layout is for 96 dpi";
    EXPECT_EQ(form->size(), QSize(TForm1::DesignBreite, TForm1::DesignHoehe));
    auto imFenster = [&](const QWidget* w) {
        return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size());
    };
    struct Fall {
        const QWidget* w;
        QRect ort;
    };
    const Fall faelle[] = {
        {form->cxGroupBox5, {0, 4, 177, 50}},
        {form->Check_Automatik, {183, 8, 80, 21}},
        {form->cxGroupBox12, {540, 4, 185, 53}},
        {form->Check_FensterVorholen, {735, 8, 165, 21}},
        {form->cxGroupBox10, {0, 60, 897, 273}},
        {form->whatsapp[5].gruppe, {744, 76, 142, 254}},
        {form->whatsapp[5].warten, {835, 250, 45, 25}},
        {form->cxGroupBox3, {903, 60, 154, 273}},
        {form->Check_RufnummernSperren, {909, 281, 130, 21}},
        {form->cxMemo1, {0, 336, 1165, 126}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(imFenster(f.w), f.ort) << f.w->objectName().toStdString();
    EXPECT_FALSE(form->rollbereich->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->rollbereich->verticalScrollBar()->isVisible());
}

TEST_F(PassungX11, MaximisedTheLogTakesTheHeightTheWindowGains) {
    ASSERT_TRUE(rahmenAufDemBildschirm());
    const int hoehe = form->height(), log = form->cxMemo1->height();
    const int bereich = form->rollbereich->height();
    form->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->isMaximized() && form->height() > hoehe && gerahmtUndRuhig(); },
        FristMs))
        << "height " << form->height();
    QTest::qWait(300);
    foto(QStringLiteral("maximiert"));
    EXPECT_TRUE(enthaelt(x.screen(), x.frame(fenster())));
    EXPECT_EQ(form->cxMemo1->height() - log, form->height() - hoehe);
    EXPECT_EQ(form->rollbereich->height(), bereich);
    EXPECT_EQ(form->cxMemo1->geometry().bottom(), form->height() - 1);
    EXPECT_TRUE(enthaelt(x.screen(), aufDemBildschirm(form->Btn_Clear)));
}

// The window reopens moved just so far that its frame lies on the screen: at its right and bottom
// edges, where it was closed beyond them. (Closed partly beyond an edge, with its top left corner
// on the screen, it reopens there: the end-to-end tests' saved place.)
TEST_F(PassungX11Ausserhalb, AWindowClosedBeyondTheScreensEdgeOpensOnIt) {
    ASSERT_TRUE(rahmenAufDemBildschirm());
    const Rect bildschirm = x.screen(), rahmen = x.frame(fenster());
    EXPECT_GE(rahmen.x + rahmen.width, bildschirm.width - 3) << text(rahmen);
    EXPECT_GE(rahmen.y + rahmen.height, bildschirm.height - 3) << text(rahmen);
    EXPECT_GE(form->cxMemo1->height(), 126);
}
