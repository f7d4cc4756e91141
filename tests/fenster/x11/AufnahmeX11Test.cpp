// Recording click positions in the real window on X11: started by a real click on a Click
// button, stopped by a click into another application or by the Alt+1 hotkey.
#include "FensterX11Fixture.h"

#include "fenster/Tools.h"
#include "support/QtDrucken.h"

#include <QPushButton>
#include <QTest>

using namespace fernwerk;

namespace {

auto beginntMit(const QString& anfang) {
    return [anfang](const QString& l) { return l.startsWith(anfang); };
}

} // namespace

TEST_F(FensterX11Fixture, AClickIntoAnotherApplicationEndsTheRecordingAtThatSpot) {
    const WhatsappSlot& s = form->whatsapp[2];
    const XTestClient::Rect t = x.area(target.window());
    const QPoint unterwegs(t.x + 20, t.y + t.height - 20);
    const QPoint ziel(t.x + t.width / 2 + 7, t.y + t.height / 2 + 3);

    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft && s.tabelle->anzahlZeilen() == 1; },
                  "the recording to start")
        .dann([&] { x.movePointer(unterwegs.x(), unterwegs.y()); })
        .warteBis([&] { return zeile(s, 0) == clickZeile(unterwegs); },
                  "the row to follow the pointer")
        .dann([&] { x.click(ziel.x(), ziel.y()); });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[2] == 1; }));

    EXPECT_EQ(s.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s, 0), clickZeile(ziel));
    EXPECT_FALSE(form->AufnahmeLaeuft);
    const auto press = target.next(beginntMit("press "));
    EXPECT_EQ(press.value_or("(none)"), QStringLiteral("press %1 %2").arg(ziel.x()).arg(ziel.y()))
        << "the click went on into the other application";
    EXPECT_TRUE(istVorn());
    for (int andere : {0, 1, 3, 4, 5})
        EXPECT_EQ(form->whatsapp[andere].tabelle->anzahlZeilen(), 0) << andere + 1;
}

TEST_F(FensterX11Fixture, AltOneEndsTheRecordingWhereThePointerRests) {
    const WhatsappSlot& s = form->whatsapp[5];
    ZelleSetzen(s.tabelle->anhaengen(), s.befehl, QStringLiteral("Paste"));
    const XTestClient::Rect t = x.area(target.window());
    const QPoint stelle(t.x + t.width / 3, t.y + t.height / 2);

    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft && s.tabelle->anzahlZeilen() == 2; },
                  "the recording to start")
        .dann([&] {
            x.movePointer(stelle.x(), stelle.y());
            x.chord({"Alt_L", "1"});
        });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[5] == 1; }));

    EXPECT_EQ(s.tabelle->anzahlZeilen(), 2);
    EXPECT_EQ(zeile(s, 0), (QStringList{"Paste", "<unset>", "<unset>"}));
    EXPECT_EQ(zeile(s, 1), clickZeile(stelle));
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_TRUE(istVorn());
    EXPECT_FALSE(target.next(beginntMit("press "), 0)) << "the pointer only rested there";
}

// Outside a recording Alt+1 belongs to the other applications (it switches browser tabs): another
// client can grab it, and the application in front receives it. During a recording it is the
// stop hotkey, and it is given back when the recording ends.
TEST_F(FensterX11Fixture, AltOneIsGrabbedOnlyWhileARecordingRuns) {
    auto andererKannGreifen = [] {
        XTestClient anderer; // its grab ends with its connection
        return anderer.grabWithAlt("1");
    };
    EXPECT_TRUE(andererKannGreifen()) << "before any recording";

    x.activate(target.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == target.window(); }, 30000));
    x.chord({"Alt_L", "1"});
    EXPECT_TRUE(target.next(QStringLiteral("key Alt+1"))) << target.reports().toStdString();
    ASSERT_TRUE(nachVorn());

    const WhatsappSlot& s = form->whatsapp[3];
    const XTestClient::Rect t = x.area(target.window());
    const QPoint stelle(t.x + t.width / 4, t.y + t.height / 2);
    bool waehrendDerAufnahme = true;
    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s.click).x(), mitte(s.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft; }, "the recording to start")
        .dann([&] {
            waehrendDerAufnahme = andererKannGreifen();
            x.movePointer(stelle.x(), stelle.y());
        })
        .warteBis([&] { return zeile(s, 0) == clickZeile(stelle); }, "the row to follow")
        .dann([&] {
            x.chord({"Alt_L", "1"});
        });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[3] == 1; }));
    EXPECT_FALSE(waehrendDerAufnahme) << "the recording holds Alt+1";
    EXPECT_EQ(zeile(s, 0), clickZeile(stelle));
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_TRUE(andererKannGreifen()) << "given back after the recording";
}

// A double click on "Click" starts a second recording inside the first. Neither may keep the
// button's own point: after a click into the other application the slot holds one row, with
// that click's point.
TEST_F(FensterX11Fixture, ADoubleClickOnClickThenAClickIntoTheTargetRecordsTheTargetsPoint) {
    const WhatsappSlot& s = form->whatsapp[0];
    const XTestClient::Rect t = x.area(target.window());
    const QPoint ziel(t.x + t.width / 2 - 11, t.y + t.height / 2 + 9);
    const QPoint knopf = mitte(s.click);

    Ablauf a = neuerAblauf();
    a.dann([&] {
         x.click(knopf.x(), knopf.y());
         x.click(knopf.x(), knopf.y());
     })
        .warteBis([&] { return s.tabelle->anzahlZeilen() == 2; }, "the second recording to start")
        .dann([&] { x.click(ziel.x(), ziel.y()); });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 2; }));

    EXPECT_EQ(s.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s, 0), clickZeile(ziel));
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_FALSE(s.click->isDown());
    EXPECT_EQ(target.next(beginntMit("press ")).value_or("(none)"),
              QStringLiteral("press %1 %2").arg(ziel.x()).arg(ziel.y()));
}

// A recording started inside another one: the outer row keeps the last point outside the window
// it saw (over the target, on the way to the second button), and one stop ends both.
TEST_F(FensterX11Fixture, ANestedRecordingEndsTogetherWithTheOuterOne) {
    const WhatsappSlot& s1 = form->whatsapp[0];
    const WhatsappSlot& s2 = form->whatsapp[1];
    const QPoint knopf2 = mitte(s2.click);
    const XTestClient::Rect t = x.area(target.window());
    const QPoint unterwegs(t.x + 15, t.y + t.height - 15);
    const QPoint danach(t.x + t.width / 2, t.y + 10);

    Ablauf a = neuerAblauf();
    a.dann([&] { x.click(mitte(s1.click).x(), mitte(s1.click).y()); })
        .warteBis([&] { return form->AufnahmeLaeuft && s1.tabelle->anzahlZeilen() == 1; },
                  "the first recording to start")
        .dann([&] { x.movePointer(unterwegs.x(), unterwegs.y()); })
        .warteBis([&] { return zeile(s1, 0) == clickZeile(unterwegs); },
                  "the first row to follow the pointer")
        .dann([&] { x.click(knopf2.x(), knopf2.y()); })
        .warteBis([&] { return s2.tabelle->anzahlZeilen() == 1; }, "the second recording to start")
        .dann([&] { x.movePointer(danach.x(), danach.y()); })
        .warteBis([&] { return zeile(s2, 0) == clickZeile(danach); },
                  "the second row to follow the pointer")
        .dann([&] {
            x.chord({"Alt_L", "1"});
        });
    ASSERT_TRUE(ablaufen(a, [&] { return clickZurueck[0] == 1 && clickZurueck[1] == 1; }));

    EXPECT_EQ(s1.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(s2.tabelle->anzahlZeilen(), 1);
    EXPECT_EQ(zeile(s1, 0), clickZeile(unterwegs)) << "not the second button's point";
    EXPECT_EQ(zeile(s2, 0), clickZeile(danach));
    EXPECT_FALSE(form->AufnahmeLaeuft);
    EXPECT_TRUE(istVorn());
}
