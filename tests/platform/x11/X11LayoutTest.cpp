// A number typed as the program types it arrives as that number in another application on every
// keyboard layout, whatever Caps Lock and Num Lock say.
#include "automation/Eingabe.h"
#include "platform/x11/X11Desktop.h"
#include "support/KeyboardLayout.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <gtest/gtest.h>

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
    const Tippverzoegerung ohnePause{[] { return int64_t{0}; }, [] { return int64_t{0}; }};
    const AbspielProtokoll still{[](const QString&) {}, [](const QString&) {}};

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
                EXPECT_EQ((desktop.VkKeyScanW(u'1') & 0x100) != 0, l.digitsNeedShift);
            }
            ASSERT_TRUE(target.clear());
            NummerTippen(desktop, nummer, ohnePause, still);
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
