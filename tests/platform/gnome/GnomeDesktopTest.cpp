// The GNOME Wayland backend in a headless GNOME Shell session, against native Wayland targets
// that report what reaches them: typing by keysym on several layouts, every named key, the first
// key of a fresh input session, a session mutter ends, clicks at exact points, the stop key, the
// user's input told apart from the program's own, and the extension answering this program only.
#include "platform/gnome/GnomeDesktop.h"

#include "support/GnomeEingabe.h"
#include "support/GnomeSitzung.h"
#include "support/WaylandTargetApp.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {

// A number typed as the replay types it: each character pressed and released, without pauses.
void tippen(Desktop& desktop, const QString& nummer) {
    desktop.typingBegins();
    for (const QChar c : nummer) {
        EXPECT_TRUE(desktop.pressCharacter(c)) << int(c.unicode());
        desktop.releaseCharacter(c);
    }
    desktop.typingEnds();
}

// The desk's pause between two calls.
void deskPause() {
    QTest::qWait(300);
}

// The target's window as the backend sees it.
std::optional<FensterLage> fensterVon(GnomeDesktop& desktop, qint64 pid) {
    std::optional<FensterLage> gefunden;
    (void)QTest::qWaitFor(
        [&] {
            for (const FensterLage& lage : desktop.windows())
                if (lage.info.prozess == pid && lage.innen.breite > 0) {
                    gefunden = lage;
                    return true;
                }
            return false;
        },
        10000);
    return gefunden;
}

// The window of the process in the screen's left half, as Super+Left puts it there.
std::optional<FensterLage> linksKacheln(GnomeDesktop& desktop, qint64 pid, GnomeEingabe& benutzer) {
    const auto lage = fensterVon(desktop, pid);
    if (!lage || !desktop.bringForward(lage->info.fenster) ||
        !QTest::qWaitFor([&] { return desktop.focusedWindow().prozess == pid; }, 5000))
        return std::nullopt;
    for (const auto& [keysym, gedrueckt] : {std::pair{0xffebu, true},
                                            {0xff51u, true},
                                            {0xff51u, false},
                                            {0xffebu, false}}) // Super_L, Left
        benutzer.keysym(keysym, gedrueckt);
    std::optional<FensterLage> links;
    (void)QTest::qWaitFor(
        [&] {
            links = desktop.placement(lage->info.fenster);
            return links && links->innen.x == 0 && links->innen.breite > 1366 / 2 - 10 &&
                   links->innen.breite <= 1366 / 2 + 1;
        },
        5000);
    if (links && links->innen.x == 0 && links->innen.breite > 1366 / 2 - 10)
        return links;
    return std::nullopt;
}

// Keys go where the shell has put the keyboard focus, which the gate checks before it types: a
// target that has just come up may report itself active before the shell has moved the focus.
bool fokusBei(GnomeDesktop& desktop, const WaylandTargetApp& ziel) {
    return QTest::qWaitFor([&] { return desktop.focusedWindow().prozess == ziel.pid(); }, 10000);
}

} // namespace

TEST(GnomeDesktop, TypesEveryDigitByKeysymIntoGtkAndQtTargetsOnEveryLayout) {
    GnomeDesktop desktop;
    const QString nummern[] = {QStringLiteral("0301234567"), QStringLiteral("+4989765432"),
                               QStringLiteral("1234567890")};
    for (const char* layout : {"us", "de", "fr"}) {
        ASSERT_EQ(GnomeSitzung::aktuelle->tastaturbelegung(layout), "") << layout;
        for (const auto art : {WaylandTargetApp::Kind::Gtk, WaylandTargetApp::Kind::Qt}) {
            WaylandTargetApp ziel(art);
            ASSERT_EQ(ziel.start().toStdString(), "") << layout;
            ASSERT_TRUE(fokusBei(desktop, ziel)) << layout << " " << ziel.name().toStdString();
            for (const QString& nummer : nummern) {
                // Each number's first key goes out on a session of its own.
                desktop.keepInputReady(false);
                ASSERT_TRUE(ziel.clear());
                tippen(desktop, nummer);
                const auto text = ziel.textOfLength(nummer.size());
                EXPECT_EQ(text.value_or(ziel.text()).toStdString(), nummer.toStdString())
                    << layout << " " << ziel.name().toStdString();
                deskPause();
            }
        }
    }
    ASSERT_EQ(GnomeSitzung::aktuelle->tastaturbelegung("us"), "");
}

// Every named key arrives as that key in a GTK and a Qt target, as each toolkit names it. Tab
// comes last: it may move the focus on.
TEST(GnomeDesktop, EveryNamedKeyArrivesAsThatKeyInGtkAndQtTargets) {
    struct Fall {
        Taste taste;
        const char* gtk; // GDK's name, or the character the key types (Delete: DEL)
        const char* qt;  // QKeySequence's
    };
    const Fall faelle[] = {
        {Taste::Return, "Return", "Return"},
        {Taste::Escape, "Escape", "Esc"},
        {Taste::BackSpace, "BackSpace", "Backspace"},
        {Taste::Delete, "\x7f", "Del"},
        {Taste::Left, "Left", "Left"},
        {Taste::Right, "Right", "Right"},
        {Taste::Up, "Up", "Up"},
        {Taste::Down, "Down", "Down"},
        {Taste::Home, "Home", "Home"},
        {Taste::End, "End", "End"},
        {Taste::PageUp, "Page_Up", "PgUp"},
        {Taste::PageDown, "Page_Down", "PgDown"},
        {Taste::F1, "F1", "F1"},
        {Taste::F2, "F2", "F2"},
        {Taste::F3, "F3", "F3"},
        {Taste::F4, "F4", "F4"},
        {Taste::F5, "F5", "F5"},
        {Taste::F6, "F6", "F6"},
        {Taste::F7, "F7", "F7"},
        {Taste::F8, "F8", "F8"},
        {Taste::F9, "F9", "F9"},
        {Taste::F10, "F10", "F10"},
        {Taste::F11, "F11", "F11"},
        {Taste::F12, "F12", "F12"},
        {Taste::Tab, "Tab", "Tab"},
    };
    ASSERT_EQ(std::size(faelle), AlleTasten.size());
    GnomeDesktop desktop;
    desktop.keepInputReady(true);
    for (const auto art : {WaylandTargetApp::Kind::Gtk, WaylandTargetApp::Kind::Qt}) {
        WaylandTargetApp ziel(art);
        ASSERT_EQ(ziel.start().toStdString(), "");
        ASSERT_TRUE(fokusBei(desktop, ziel)) << ziel.name().toStdString();
        for (const Fall& f : faelle) {
            desktop.typingBegins();
            desktop.pressKey(f.taste);
            desktop.releaseKey(f.taste);
            desktop.typingEnds();
            const QString name =
                QString::fromUtf8(art == WaylandTargetApp::Kind::Gtk ? f.gtk : f.qt);
            const auto zeile = ziel.next([](const QString& z) { return z.startsWith("key "); });
            EXPECT_EQ(zeile.value_or("(nothing)").toStdString(), ("key " + name).toStdString())
                << TastenName(f.taste).toStdString() << " in " << ziel.name().toStdString();
        }
        deskPause();
    }
}

// The first keys of a fresh session: each burst of digits goes out on a new session, once
// straight after its start and once after the session's Shift press and pause. Reports how many
// bursts arrived whole each way; the primed ones must all.
TEST(GnomeDesktop, FirstKeysOfAFreshSessionArriveOnceItIsPrimed) {
    constexpr int Bursts = 10;
    const QString burst = QStringLiteral("5820193746");
    GnomeDesktop desktop;
    WaylandTargetApp ziel(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(ziel.start().toStdString(), "");
    ASSERT_TRUE(fokusBei(desktop, ziel));
    int ganz[2] = {0, 0};
    std::vector<double> msProTaste; // press and release of one digit, primed bursts
    for (const bool vorlauf : {false, true}) {
        desktop.fernsteuerung().setzeVorlauf(vorlauf);
        for (int i = 0; i < Bursts; ++i) {
            desktop.keepInputReady(false);
            ASSERT_TRUE(ziel.clear());
            if (vorlauf)
                desktop.keepInputReady(true); // opened and primed before the keys are timed
            QElapsedTimer uhr;
            uhr.start();
            tippen(desktop, burst);
            if (vorlauf)
                msProTaste.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6 /
                                     static_cast<double>(burst.size()));
            const auto text = ziel.textOfLength(burst.size(), vorlauf ? 10000 : 1500);
            if (text.value_or(ziel.text()) == burst)
                ++ganz[vorlauf];
            deskPause();
        }
    }
    std::printf("first keys of a fresh session: %d/%d bursts of %lld digits whole without the "
                "Shift press, %d/%d with it\n",
                ganz[0], Bursts, static_cast<long long>(burst.size()), ganz[1], Bursts);
    std::sort(msProTaste.begin(), msProTaste.end());
    std::printf("per digit (press + release): median %.1f ms over %d bursts\n",
                msProTaste[msProTaste.size() / 2], Bursts);
    ::testing::Test::RecordProperty("whole_bursts_unprimed", ganz[0]);
    ::testing::Test::RecordProperty("whole_bursts_primed", ganz[1]);
    EXPECT_EQ(ganz[1], Bursts);
}

// Mutter ends a session when the user stops sharing the screen; whether its signal has been
// handled or not, the next key opens a new session and arrives.
TEST(GnomeDesktop, ASessionMutterEndsIsReopenedForTheNextKey) {
    GnomeDesktop desktop;
    WaylandTargetApp ziel(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(ziel.start().toStdString(), "");
    desktop.keepInputReady(true);
    ASSERT_TRUE(desktop.fernsteuerung().offen()) << desktop.fernsteuerung().fehler().toStdString();
    for (const bool signalAbgewartet : {true, false, true}) {
        const int vorher = desktop.fernsteuerung().geoeffnet();
        QDBusMessage stop = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
            desktop.fernsteuerung().sitzungsPfad(),
            QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), QStringLiteral("Stop"));
        ASSERT_EQ(QDBusConnection::sessionBus().call(stop).type(), QDBusMessage::ReplyMessage);
        if (signalAbgewartet) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.fernsteuerung().offen(); }, 5000));
        }
        ASSERT_TRUE(ziel.clear());
        tippen(desktop, QStringLiteral("0407"));
        EXPECT_EQ(ziel.textOfLength(4).value_or(ziel.text()).toStdString(), "0407");
        EXPECT_EQ(desktop.fernsteuerung().geoeffnet(), vorher + 1);
        deskPause();
    }
}

// The click lands on the point: two points a known distance apart are reported by the target
// that distance apart, at the same offset from its window's place as the shell tells it. The
// pointer goes back to where the user left it.
TEST(GnomeDesktop, ClicksLandAtExactPointsAndTheWindowThereIsTheTarget) {
    GnomeDesktop desktop;
    WaylandTargetApp ziel(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(ziel.start().toStdString(), "");
    GnomeEingabe benutzer;
    ASSERT_EQ(benutzer.error().toStdString(), "");
    const Punkt ablage{5, 700};
    benutzer.zeigerAuf(ablage.x, ablage.y);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.pointer() == ablage; }, 5000));
    const auto lage = fensterVon(desktop, ziel.pid());
    ASSERT_TRUE(lage);
    const Punkt mitte{lage->innen.x + lage->innen.breite / 2,
                      lage->innen.y + lage->innen.hoehe / 2};
    std::optional<Punkt> versatz;
    for (const Punkt d : {Punkt{0, 0}, Punkt{37, 11}, Punkt{-53, 23}, Punkt{1, -1}}) {
        const Punkt p{mitte.x + d.x, mitte.y + d.y};
        const FensterInfo dort = desktop.windowAt(p);
        EXPECT_EQ(dort.prozess, ziel.pid());
        EXPECT_EQ(dort.fenster, lage->info.fenster);
        desktop.click(p);
        const auto zeile = ziel.next([](const QString& z) { return z.startsWith("press "); });
        ASSERT_TRUE(zeile) << ziel.reports().toStdString();
        const QStringList teile = zeile->split(u' ');
        const Punkt gemeldet{static_cast<int32_t>(teile.value(1).toDouble()),
                             static_cast<int32_t>(teile.value(2).toDouble())};
        const Punkt jetzt{p.x - gemeldet.x, p.y - gemeldet.y};
        if (!versatz)
            versatz = jetzt;
        EXPECT_EQ(jetzt, *versatz) << "a click off its point by " << (jetzt.x - versatz->x) << ","
                                   << (jetzt.y - versatz->y);
        EXPECT_EQ(desktop.focusedWindow().prozess, ziel.pid());
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.pointer() == ablage; }, 5000))
            << "the pointer stayed at " << desktop.pointer().x << "," << desktop.pointer().y;
        deskPause();
    }
}

// Two applications' windows over each other: the one on top at a point where both lie is the
// one the shell last brought forward, in the window list too, and bringing the covered one
// forward puts it on top there. The pointer is where the user moved it.
TEST(GnomeDesktop, TheWindowOnTopAtAPointFollowsTheStackingOrder) {
    GnomeDesktop desktop;
    WaylandTargetApp gtk(WaylandTargetApp::Kind::Gtk), qt(WaylandTargetApp::Kind::Qt);
    ASSERT_EQ(gtk.start().toStdString(), "");
    ASSERT_EQ(qt.start().toStdString(), "");
    // Both in the left half: the one in front covers the other entirely.
    GnomeEingabe benutzer;
    ASSERT_EQ(benutzer.error().toStdString(), "");
    const auto g = linksKacheln(desktop, gtk.pid(), benutzer);
    const auto q = linksKacheln(desktop, qt.pid(), benutzer);
    ASSERT_TRUE(g && q);
    ASSERT_EQ(g->innen, q->innen);
    const Punkt p{g->innen.x + g->innen.breite / 2, g->innen.y + g->innen.hoehe / 2};
    for (const FensterLage* oben : {&*g, &*q, &*g}) {
        ASSERT_TRUE(desktop.bringForward(oben->info.fenster));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return desktop.windowAt(p).fenster == oben->info.fenster; }, 5000))
            << oben->info.anwendung.toStdString();
        const std::vector<FensterLage> liste = desktop.windows();
        ASSERT_FALSE(liste.empty());
        EXPECT_EQ(liste.front().info.fenster, oben->info.fenster) << "topmost first";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return desktop.focusedWindow().fenster == oben->info.fenster; }, 5000));
        benutzer.zeigerAuf(p.x + 3, p.y + 4);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return desktop.pointer() == Punkt{p.x + 3, p.y + 4};
            },
            5000));
        deskPause();
    }
    EXPECT_FALSE(desktop.placement(0));
    const auto lage = desktop.placement(q->info.fenster);
    ASSERT_TRUE(lage);
    EXPECT_EQ(lage->innen, q->innen);
    EXPECT_EQ(lage->info.anwendung, q->info.anwendung);
}

// Alt+1 comes to the program only while it holds the stop key, once for each press however often
// it was taken; handed back, the key reaches the application in front again.
TEST(GnomeDesktop, TheStopKeyComesOnlyWhileHeldAndIsGivenBackAfter) {
    GnomeDesktop desktop;
    size_t gedrueckt = 0;
    desktop.setStopKeyHandler([&] { ++gedrueckt; });
    WaylandTargetApp ziel(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(ziel.start().toStdString(), "");
    GnomeEingabe benutzer;
    ASSERT_EQ(benutzer.error().toStdString(), "");
    // The program's own window on XWayland, as during a recording started with its button.
    QWidget eigenes;
    eigenes.setWindowTitle(QStringLiteral("Eigenes Fenster"));
    eigenes.resize(300, 200);
    eigenes.show();
    // On a French layout the 1 key types '&' bare; Alt+1 is Alt with that key.
    const auto altEins = [&](GnomeEingabe& b) {
        b.keysym(0xffe9, true); // Alt_L
        b.keycode(2);           // the main keyboard's 1 key
        b.keysym(0xffe9, false);
    };
    for (const char* layout : {"us", "fr"}) {
        ASSERT_EQ(GnomeSitzung::aktuelle->tastaturbelegung(layout), "") << layout;
        gedrueckt = 0;
        for (int runde = 0; runde < 4; ++runde) {
            // In front: the target, then the program's own window.
            const qint64 vorn = runde < 2 ? ziel.pid() : QCoreApplication::applicationPid();
            const auto lage = fensterVon(desktop, vorn);
            ASSERT_TRUE(lage);
            ASSERT_TRUE(desktop.bringForward(lage->info.fenster));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return desktop.focusedWindow().prozess == vorn; }, 5000));
            ASSERT_TRUE(desktop.holdStopKey(0));
            EXPECT_TRUE(desktop.holdStopKey(0)) << "taken again, it stays the program's";
            altEins(benutzer);
            EXPECT_TRUE(QTest::qWaitFor([&] { return gedrueckt == size_t(runde) + 1; }, 5000));
            desktop.releaseStopKey();
            if (runde < 2) {
                altEins(benutzer);
                // What the key types there: the 1, or on the French layout the '&'.
                const QString taste =
                    QStringLiteral("key Alt+") + (QByteArray(layout) == "fr" ? u'&' : u'1');
                EXPECT_TRUE(ziel.next(taste)) << layout << "\n" << ziel.reports().toStdString();
            }
            EXPECT_EQ(gedrueckt, size_t(runde) + 1);
            deskPause();
        }
    }
    ASSERT_EQ(GnomeSitzung::aktuelle->tastaturbelegung("us"), "");
}

// The user's keys count as input; the program's own typing does not, and hides nothing the user
// does after it. A held modifier is named.
TEST(GnomeDesktop, TheUsersInputIsToldApartFromTheProgramsOwn) {
    GnomeDesktop desktop;
    WaylandTargetApp ziel(WaylandTargetApp::Kind::Gtk);
    ASSERT_EQ(ziel.start().toStdString(), "");
    GnomeEingabe benutzer;
    ASSERT_EQ(benutzer.error().toStdString(), "");
    desktop.keepInputReady(true);
    deskPause();
    const uint32_t davor = desktop.userInput().msSeitBenutzereingabe;

    tippen(desktop, QStringLiteral("0301234"));
    ASSERT_TRUE(ziel.textOfLength(7));
    deskPause();
    EXPECT_GE(desktop.userInput().msSeitBenutzereingabe, std::min<uint32_t>(davor, 300))
        << "the program's own keys are not the user's";

    benutzer.keysym(0xffe1, true); // Shift_L
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desktop.userInput().taste == QStringLiteral("Shift"); }, 5000));
    benutzer.keysym(0xffe1, false);
    const EingabeZustand danach = desktop.userInput();
    EXPECT_FALSE(danach.taste);
    EXPECT_LT(danach.msSeitBenutzereingabe, 2000u) << "the user's key counts";
}

// The extension answers this program and refuses any other caller in the same session.
TEST(GnomeDesktop, TheExtensionAnswersThisProgramAndRefusesAForeignCaller) {
    QString warum;
    EXPECT_TRUE(GnomeDesktop::available(&warum)) << warum.toStdString();
    QProcess gdbus;
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "de.fernwerk.Shell", "--object-path",
                 "/de/fernwerk/Shell", "--method", "de.fernwerk.Shell1.Pointer"});
    ASSERT_TRUE(gdbus.waitForFinished(30000));
    EXPECT_NE(gdbus.exitCode(), 0);
    EXPECT_TRUE(gdbus.readAll().contains("de.fernwerk.Shell.Error.NotAllowed"));
}
