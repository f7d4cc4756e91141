// A number typed as the program types it arrives as that number in another application on every
// keyboard layout, whatever Caps Lock and Num Lock say; every named key arrives as that key.
#include "platform/x11/X11Desktop.h"
#include "support/KeyboardLayout.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"
#include "support/ZeichenTippen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace fernwerk;

// French and Belgian layouts have symbols on the bare digit keys ('&' on the key of '1', 'à' on
// that of '0') and the digits with Shift; Caps Lock turns the bare 'à' into 'À'.
TEST(X11Layout, DigitsAndPlusArriveExactlyOnEveryLayoutWithEveryLock) {
    XTestClient x;
    TargetApp target;
    ASSERT_EQ(target.start(x).toStdString(), "");
    const struct {
        const char* layout;
        bool digitsNeedShift; // with both locks off
    } layouts[] = {{"us", false}, {"de", false}, {"fr", true}, {"be", true}};
    const struct {
        bool caps, num;
    } locks[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    const QString nummer = QStringLiteral("0301234567+89");

    for (const auto& l : layouts) {
        const KeyboardLayout belegung(QString::fromLatin1(l.layout));
        ASSERT_EQ(belegung.error().toStdString(), "") << l.layout;
        X11Desktop desktop; // reads the layout now in force
        for (const auto& lock : locks) {
            SCOPED_TRACE(std::string(l.layout) + (lock.caps ? " Caps Lock" : "") +
                         (lock.num ? " Num Lock" : ""));
            x.setLock("Caps_Lock", lock.caps);
            x.setLock("Num_Lock", lock.num);
            if (!lock.caps && !lock.num) {
                // Shift goes down before the digit's key and up after it.
                ASSERT_TRUE(desktop.pressCharacter(u'1'));
                desktop.sleep(0); // sends the press, as the typing delay does
                EXPECT_TRUE(QTest::qWaitFor([&] { return x.held("1"); }, 5000));
                EXPECT_EQ(x.held("Shift_L"), l.digitsNeedShift);
                EXPECT_EQ(x.heldKeys().size(), l.digitsNeedShift ? 2u : 1u);
                desktop.releaseCharacter(u'1');
                EXPECT_TRUE(x.heldKeys().empty());
                EXPECT_TRUE(
                    target.next(QString::fromLatin1(l.digitsNeedShift ? "key Shift+1" : "key 1")))
                    << target.reports().toStdString();
            }
            ASSERT_TRUE(target.clear());
            ZeichenTippen(desktop, nummer);
            const auto line = target.next([&](const QString& t) {
                return t.startsWith(QStringLiteral("text ")) && t.size() >= 5 + nummer.size();
            });
            EXPECT_EQ(line.value_or(QStringLiteral("(nothing)")).toStdString(),
                      "text " + nummer.toStdString())
                << target.reports().toStdString();
            EXPECT_TRUE(x.heldKeys().empty()) << "no key, no Shift stays down";
        }
        x.setLock("Caps_Lock", false);
        x.setLock("Num_Lock", false);
    }
}

// Each named key reaches the application as that key, by the name Qt gives it, on a layout with
// digits on the bare keys and on one with them on the Shift level. Tab comes last: it moves the
// focus out of the field that reports the keys.
TEST(X11Layout, EveryNamedKeyArrivesAsThatKeyOnUsAndFrenchLayouts) {
    const struct {
        Taste taste;
        const char* qt; // QKeySequence's name
    } faelle[] = {
        {Taste::Return, "Return"}, {Taste::Escape, "Esc"},  {Taste::BackSpace, "Backspace"},
        {Taste::Delete, "Del"},    {Taste::Left, "Left"},   {Taste::Right, "Right"},
        {Taste::Up, "Up"},         {Taste::Down, "Down"},   {Taste::Home, "Home"},
        {Taste::End, "End"},       {Taste::PageUp, "PgUp"}, {Taste::PageDown, "PgDown"},
        {Taste::F1, "F1"},         {Taste::F2, "F2"},       {Taste::F3, "F3"},
        {Taste::F4, "F4"},         {Taste::F5, "F5"},       {Taste::F6, "F6"},
        {Taste::F7, "F7"},         {Taste::F8, "F8"},       {Taste::F9, "F9"},
        {Taste::F10, "F10"},       {Taste::F11, "F11"},     {Taste::F12, "F12"},
        {Taste::Tab, "Tab"},
    };
    for (const Taste t : AlleTasten)
        EXPECT_TRUE(std::ranges::any_of(faelle, [&](const auto& f) { return f.taste == t; }))
            << TastenName(t).toStdString() << " is not tried";
    ASSERT_EQ(std::size(faelle), AlleTasten.size());

    XTestClient x;
    for (const char* layout : {"us", "fr"}) {
        const KeyboardLayout belegung(QString::fromLatin1(layout));
        ASSERT_EQ(belegung.error().toStdString(), "") << layout;
        X11Desktop desktop; // reads the layout now in force
        TargetApp target;
        ASSERT_EQ(target.start(x).toStdString(), "");
        for (const auto& f : faelle) {
            const std::string name = TastenName(f.taste).toStdString();
            desktop.typingBegins();
            desktop.pressKey(f.taste);
            desktop.releaseKey(f.taste);
            desktop.typingEnds();
            const auto zeile = target.next([](const QString& z) { return z.startsWith("key "); });
            EXPECT_EQ(zeile.value_or("(nothing)").toStdString(), std::string("key ") + f.qt)
                << name << " on " << layout << "\n"
                << target.reports().toStdString();
            EXPECT_TRUE(x.heldKeys().empty()) << name << " on " << layout;
        }
    }
}
