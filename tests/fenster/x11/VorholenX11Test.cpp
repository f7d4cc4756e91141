// The replay brings the recorded messenger forward on a real desktop: from behind another
// application, from the task bar, from another desktop, and clicks it where the point lies inside
// it after it was moved and resized. The other application gets nothing. A messenger that has gone,
// or the switch turned off, stops the call as before; the next call is typed again.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "support/KlickAnwendungDrucken.h"

#include <QRegularExpression>
#include <QTest>

using namespace fernwerk;

namespace {

// Each test disturbs the desk around a messenger whose click was recorded, feeds one datagram
// straight into the form's receive handler and judges the result by what the applications report,
// by the log and by the notifications. The fixture stores the click together with the window's
// title and the point's offset inside that window, so a press can be checked against the window's
// present place instead of a fixed screen position. An ordinary call afterwards shows that the
// desk is usable again; it expects the target uncovered and back at its recorded place, so the
// tests restore that first. The number is the seventh field of the datagram, 0301234.
const QByteArray Anruf = "1#2#3#4#5#6#0301234";
const QString Titel = QStringLiteral("fernwerk_target – Fenster");

auto beginntMit(const QString& anfang) {
    return [anfang](const QString& l) { return l.startsWith(anfang); };
}

struct VorholenX11 : FensterX11Fixture {
    QPoint versatz; // the point inside the target's window
    // Frame of the target as SetUp found it. The case that moves the window computes its shift
    // from it and puts the window back there, which naechsterAnruf needs because it compares
    // screen coordinates.
    XTestClient::Rect anfang{};

    void SetUp() override {
        FensterX11Fixture::SetUp();
        automatikInsZiel();
        anfang = x.frame(target.window());
        const XTestClient::Rect innen = x.area(target.window());
        // The offset is taken from the window's inner area, not from its frame, so the decoration
        // does not count. With the field at 500,400 and the area starting at 420,330 it is 80,70,
        // and it stays 80,70 wherever the window goes.
        versatz = feld - QPoint(innen.x, innen.y);
        setzen(form->whatsapp[0], {clickZeile(feld), {"Warten", "300"}, {"Paste"}});
        // The key repeats the coordinates of the click row above, which ties this record to that
        // step. It holds application, title and offset but no window id, so a restarted messenger
        // can still match it.
        form->klickAnwendungen[{1, feld.x(), feld.y()}] = {
            "fernwerk_target", {}, FensterArt::Normal, Titel, Punkt{versatz.x(), versatz.y()}};
    }
    ::testing::AssertionResult bis(const std::function<bool()>& bedingung, const char* was) {
        // Window managers carry out requests asynchronously, so changes to the desk are polled for
        // up to 10 s instead of being taken as done.
        if (QTest::qWaitFor(bedingung, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the desktop did not do it: " << was;
    }
    // Asks about the recorded screen position, whatever the target's present place. False
    // therefore means that some other window, or none, is at that point.
    bool obenBeiFeld(unsigned long fenster) {
        return desktop.windowAt({feld.x(), feld.y()}).fenster == fenster;
    }
    // The call reaches the target once: one press, at the recorded place inside its window as it
    // stands now, and the number.
    ::testing::AssertionResult getipptAmPlatz(TargetApp& ziel) {
        // Reports are consumed as they are returned, so the later look for a press finds a second
        // one and not this one again.
        const std::optional<QString> druck = ziel.next(beginntMit("press "));
        if (!druck)
            return ::testing::AssertionFailure() << "no press\n" << form->logText().toStdString();
        const QStringList teile = druck->split(u' ');
        // The area is read after the press, because the call may have met the window at a new
        // place. A report "press 700 600" with the area now at 620,530 gives 80,70, equal to the
        // offset in the example of SetUp.
        const XTestClient::Rect innen = x.area(ziel.window());
        const QPoint drin(teile[1].toInt() - innen.x, teile[2].toInt() - innen.y);
        if (drin != versatz)
            return ::testing::AssertionFailure()
                   << "pressed at " << drin.x() << "," << drin.y() << " inside, recorded at "
                   << versatz.x() << "," << versatz.y();
        if (!ziel.next("text 0301234"))
            return ::testing::AssertionFailure() << ziel.reports().toStdString();
        QTest::qWait(300); // a second press or more digits would have arrived by now
        // The timeout of 0 looks at what has already arrived; the pause above has given late
        // reports their time. The comparison of the whole field also catches a number typed twice.
        if (ziel.next(beginntMit("press "), 0) || ziel.text() != "0301234")
            return ::testing::AssertionFailure() << "more than once: " << ziel.text().toStdString();
        return ::testing::AssertionSuccess();
    }
    // An ordinary call afterwards, with the target back where it was recorded.
    ::testing::AssertionResult naechsterAnruf() {
        if (!nachVorn())
            return ::testing::AssertionFailure() << "the window did not come to the front";
        if (!target.clear())
            return ::testing::AssertionFailure() << "the target did not empty its field";
        // The number of line breaks before the call is the index of the section where the search
        // below starts. With 3 breaks it starts at the fourth line and skips the lines in which
        // the case before rightly logged "nach vorn".
        const qsizetype zeilen = form->logText().count(u'\n');
        form->IdUDPServer1UDPRead(Anruf);
        const auto press = target.next(beginntMit("press "));
        // An optional without a value is unequal to any string, so a missing press fails here just
        // like one at the wrong place. The coordinates are absolute, unlike in getipptAmPlatz.
        if (press != QStringLiteral("press %1 %2").arg(feld.x()).arg(feld.y()) ||
            !target.next("text 0301234"))
            return ::testing::AssertionFailure() << target.reports().toStdString() << "\n"
                                                 << form->logText().toStdString();
        if (form->logText().section(u'\n', static_cast<int>(zeilen)).contains("nach vorn"))
            return ::testing::AssertionFailure() << "brought forward though in front";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// The cases share one target and one foreign window and run one after the other. Each brings its
// own disturbance and its own way back, so a new case must leave the target at its recorded place
// with the point uncovered.
TEST_F(VorholenX11, TheMessengerIsBroughtForwardAndTypedIntoAtItsPlace) {
    TargetApp fremd;
    ASSERT_EQ(fremd.start(x, "Fremd").toStdString(), "");
    x.moveFrame(fremd.window(), 800, 750, 300, 150);
    const struct {
        const char* was;
        std::function<::testing::AssertionResult()> vorher;
        // Matched against single log lines, so the closing $ means the end of that line. Literal
        // parentheses must be escaped.
        const char* zeile; // the log line, as a pattern
        std::function<::testing::AssertionResult()> danach;
    } faelle[] = {
        {"another application over the point",
         [&] {
             // The point ends up 100 px from the left and 80 px from the top of a 400 by 200
             // window, well inside it even if the window manager shifts the frame slightly.
             x.moveFrame(fremd.window(), feld.x() - 100, feld.y() - 80, 400, 200);
             x.activate(fremd.window());
             return bis([&] { return obenBeiFeld(fremd.window()); }, "cover the point");
         },
         "„fernwerk_target“ nach vorn geholt \\(war verdeckt von „Fremd“\\), Klick bei \\d+,\\d+$",
         [&] {
             x.moveFrame(fremd.window(), 800, 750, 300, 150);
             // Any y from 700 on is accepted although 750 was requested, since a window manager
             // need not honour a position to the pixel.
             return bis([&] { return x.frame(fremd.window()).y >= 700; }, "move it away");
         }},
        {"minimised",
         [&] {
             // This case has nothing to undo afterwards: a call that succeeds has already brought
             // the window back.
             x.minimise(target.window());
             return bis([&] { return x.minimised(target.window()); }, "minimise");
         },
         "„fernwerk_target“ nach vorn geholt \\(war minimiert\\), Klick bei \\d+,\\d+$",
         [&] { return ::testing::AssertionSuccess(); }},
        {"on another desktop",
         [&] {
             // Desktops are counted from 0, so desktop 1 used below exists once there are two.
             // Moving the window before that is confirmed could be ignored.
             x.setDesktopCount(2);
             if (auto ok = bis([&] { return x.desktopCount() == 2; }, "add a desktop"); !ok)
                 return ok;
             x.moveToDesktop(target.window(), 1);
             // The desktop number alone could change before the window has left the screen, so the
             // wait also demands that the target is gone from the point.
             return bis(
                 [&] { return x.desktopOf(target.window()) == 1 && !obenBeiFeld(target.window()); },
                 "move it to the other desktop");
         },
         "„fernwerk_target“ nach vorn geholt \\(war auf einem anderen Desktop\\), Klick bei "
         "\\d+,\\d+$",
         [&] {
             // The call may have fetched the window to the current desktop or switched to the
             // window's desktop. Resetting both restores the start in either case.
             x.moveToDesktop(target.window(), 0);
             x.showDesktop(0);
             return bis(
                 [&] { return x.currentDesktop() == 0 && x.desktopOf(target.window()) == 0; },
                 "bring it back to the first desktop");
         }},
        {"moved by 200 px and resized",
         [&] {
             // Down and right where the screen has room, else up and left.
             const XTestClient::Rect s = x.screen();
             // 260 is the shift of 200 plus the 60 px the window grows in width, and 240 below is
             // 200 plus 40 in height. With x 100, width 600 and a screen of 1280, 960 fits and the
             // window goes right; with x 500 the sum is 1360 and it goes left.
             const int dx = anfang.x + anfang.width + 260 < s.width ? 200 : -200;
             const int dy = anfang.y + anfang.height + 240 < s.height ? 200 : -200;
             const XTestClient::Rect innen = x.area(target.window());
             // The position refers to the frame and the size to the inner area, which is why the
             // two come from different rectangles.
             x.moveFrame(target.window(), anfang.x + dx, anfang.y + dy, innen.width + 60,
                         innen.height + 40);
             return bis(
                 [&] {
                     // The size must match exactly, while 150 of the 200 px are enough for the
                     // position, which leaves room for a window manager that adjusts it.
                     const XTestClient::Rect r = x.area(target.window());
                     return r.width == innen.width + 60 && std::abs(r.x - innen.x) >= 150;
                 },
                 "move and resize");
         },
         "„fernwerk_target“ (nach vorn geholt \\(war verschoben\\)|ist verschoben), Klick bei "
         "\\d+,\\d+ statt \\d+,\\d+$",
         [&] {
             // The area is read again and is the enlarged one by now, so subtracting 60 and 40
             // gives the original size.
             const XTestClient::Rect innen = x.area(target.window());
             x.moveFrame(target.window(), anfang.x, anfang.y, innen.width - 60, innen.height - 40);
             return bis([&] { return x.frame(target.window()).x == anfang.x; }, "move back");
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        benachrichtigungen.clear();
        ASSERT_TRUE(f.vorher());
        // This has to follow the disturbance, which may have activated another window; the call
        // must find Fernwerk in front.
        ASSERT_TRUE(nachVorn()) << "Fernwerk in front, as when the user works in it";
        ASSERT_TRUE(target.clear());
        ASSERT_TRUE(fremd.clear());
        form->IdUDPServer1UDPRead(Anruf);
        EXPECT_TRUE(getipptAmPlatz(target));
        EXPECT_FALSE(fremd.next(beginntMit("press "), 0)) << "the other application: no click";
        EXPECT_EQ(fremd.text(), "") << "the other application: nothing typed";
        const QStringList log = form->logText().split(u'\n');
        // The whole log is searched, earlier cases included. One match is still exact because each
        // pattern names a different reason.
        EXPECT_TRUE(log.filter(QRegularExpression(f.zeile)).size() == 1)
            << form->logText().toStdString();
        EXPECT_TRUE(benachrichtigungen.isEmpty()) << benachrichtigungen.join(u'\n').toStdString();
        ASSERT_TRUE(f.danach());
        EXPECT_TRUE(naechsterAnruf());
    }
}

// The switch off: another application over the point stops the call with the line of before, and
// nothing is brought forward or typed. Switched on again, the same desk types the call.
TEST_F(VorholenX11, SwitchedOffAnotherApplicationOverThePointStopsTheCallAsBefore) {
    TargetApp fremd;
    ASSERT_EQ(fremd.start(x, "Fremd").toStdString(), "");
    x.moveFrame(fremd.window(), feld.x() - 100, feld.y() - 80, 400, 200);
    x.activate(fremd.window());
    ASSERT_TRUE(bis([&] { return obenBeiFeld(fremd.window()); }, "cover the point"));
    // Switched off after the point is covered, so the desk is the same as in the first case above
    // and the switch makes the difference.
    form->Check_FensterVorholen->setzeStatus(false);
    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(target.clear());
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_EQ(
        letzteZeile(),
        QStringLiteral("Whatsapp 1: Schritt 1 abgebrochen, unter %1,%2 liegt „Fremd“ statt "
                       "„fernwerk_target“. Das verdeckende Fenster wegschieben oder den Klick neu "
                       "aufnehmen.")
            .arg(feld.x())
            .arg(feld.y()));
    EXPECT_EQ(benachrichtigungen.size(), 1);
    // Gives a late raise, click or typed digit time to show before the checks that nothing
    // happened.
    QTest::qWait(500);
    EXPECT_TRUE(obenBeiFeld(fremd.window())) << "nothing was brought forward";
    EXPECT_FALSE(fremd.next(beginntMit("press "), 0));
    EXPECT_FALSE(target.next(beginntMit("press "), 0));
    EXPECT_EQ(fremd.text(), "");
    EXPECT_EQ(target.text(), "");

    // The foreign window still covers the point, so success now is due to the switch alone.
    form->Check_FensterVorholen->setzeStatus(true);
    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(fremd.clear());
    form->IdUDPServer1UDPRead(Anruf);
    EXPECT_TRUE(getipptAmPlatz(target));
    EXPECT_EQ(fremd.text(), "");
    // The point must be free before the ordinary call, which fails if the log says that anything
    // was brought forward.
    x.moveFrame(fremd.window(), 800, 750, 300, 150);
    ASSERT_TRUE(bis([&] { return !obenBeiFeld(fremd.window()); }, "move it away"));
    EXPECT_TRUE(naechsterAnruf());
}

// The messenger closed: the call stops with a notification, and the application over the point
// gets nothing. A messenger started again, wherever the window manager puts it, takes the next
// call at the recorded place inside its window.
TEST_F(VorholenX11, AClosedMessengerStopsTheCallAndARestartedOneTakesTheNext) {
    TargetApp fremd;
    ASSERT_EQ(fremd.start(x, "Fremd").toStdString(), "");
    x.moveFrame(fremd.window(), feld.x() - 100, feld.y() - 80, 400, 200);
    x.activate(fremd.window());
    ASSERT_TRUE(bis([&] { return obenBeiFeld(fremd.window()); }, "cover the point"));
    // The id is kept from before the closing, since the wait below asks about a window that no
    // longer exists.
    const unsigned long alt = target.window();
    x.requestClose(alt);
    ASSERT_TRUE(bis([&] { return !x.managed(alt); }, "close the messenger"));
    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(fremd.clear());
    form->IdUDPServer1UDPRead(Anruf);
    // Compared with the switched-off case the line has an extra clause, saying that the
    // application has no open window at all.
    EXPECT_EQ(letzteZeile(),
              QStringLiteral("Whatsapp 1: Schritt 1 abgebrochen, unter %1,%2 liegt „Fremd“ statt "
                             "„fernwerk_target“, und kein Fenster von „fernwerk_target“ ist offen. "
                             "Das verdeckende Fenster wegschieben oder den Klick neu aufnehmen.")
                  .arg(feld.x())
                  .arg(feld.y()));
    ASSERT_EQ(benachrichtigungen.size(), 1);
    EXPECT_TRUE(benachrichtigungen[0].startsWith("Anruf 0301234 nicht eingetippt"));
    QTest::qWait(500);
    EXPECT_FALSE(fremd.next(beginntMit("press "), 0));
    EXPECT_EQ(fremd.text(), "");

    TargetApp neu;
    ASSERT_EQ(neu.start(x).toStdString(), "");
    ASSERT_TRUE(nachVorn());
    ASSERT_TRUE(fremd.clear());
    form->IdUDPServer1UDPRead(Anruf);
    // The offset is measured in the new window, whose position was never recorded. The foreign
    // window has covered the old screen point throughout and must stay empty.
    EXPECT_TRUE(getipptAmPlatz(neu));
    EXPECT_EQ(fremd.text(), "");
}
