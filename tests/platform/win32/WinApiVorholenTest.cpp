// Another window brought to the user: from under a window of another class and from the task bar,
// with the visible windows listed in stacking order and each with its client area.
#include "TargetWindow.h"
#include "platform/win32/WinApi.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace fernwerk::win32;

namespace {

// Where the window stands in the list, top first; -1 when it is not listed.
int rang(const std::vector<WindowPlace>& liste, uintptr_t fenster) {
    // The position in the list is the rank, so a smaller number means nearer the top.
    const auto it = std::find_if(liste.begin(), liste.end(),
                                 [&](const WindowPlace& p) { return p.facts.window == fenster; });
    return it == liste.end() ? -1 : static_cast<int>(it - liste.begin());
}

} // namespace

TEST(Win32Vorholen, ACoveredAndAMinimisedWindowAreBroughtForward) {
    WinApi api;
    TargetWindow messenger(100, 100, 420, 300, u"FernwerkZielA", u"WhatsApp");
    const TargetWindow::Rect innen = messenger.clientArea();
    // The point lies in the messenger's client area, which the second window, from (40, 40) and
    // 600 by 500 in size, covers entirely.
    const Point punkt{innen.x + 60, innen.y + 50};
    TargetWindow kunden(40, 40, 600, 500, u"FernwerkZielB", u"Kunden");
    // Without a window manager Wine activates a window without raising it.
    ::SetWindowPos(reinterpret_cast<HWND>(kunden.handle()), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE);
    pumpMessages();
    // The rest of the test means something only if the messenger really is hidden at this point to
    // begin with.
    ASSERT_EQ(api.WindowFromPoint(punkt).window, kunden.handle()) << "covered";

    // The place is compared with the client area measured before the window was covered, so being
    // covered must not change it.
    const std::optional<WindowPlace> lage = api.placeOf(messenger.handle());
    ASSERT_TRUE(lage);
    EXPECT_EQ(lage->x, innen.x);
    EXPECT_EQ(lage->y, innen.y);
    EXPECT_EQ(lage->width, innen.width);
    EXPECT_EQ(lage->height, innen.height);
    EXPECT_FALSE(lage->iconic);
    EXPECT_FALSE(lage->cloaked);
    EXPECT_EQ(std::string(lage->facts.title.begin(), lage->facts.title.end()), "WhatsApp");
    {
        const auto liste = api.EnumWindows();
        // Both windows are listed although one is hidden, and the covering one has the smaller
        // rank.
        EXPECT_LT(rang(liste, kunden.handle()), rang(liste, messenger.handle()));
        EXPECT_GE(rang(liste, messenger.handle()), 0);
    }

    // Each case takes the messenger away from the point in its own way. The second relies on the
    // first having ended with the messenger in front again.
    const struct {
        const char* was;
        std::function<void()> weg;
    } faelle[] = {
        {"covered",
         [&] {
             ::SetWindowPos(reinterpret_cast<HWND>(kunden.handle()), HWND_TOP, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE);
             ::SetForegroundWindow(reinterpret_cast<HWND>(kunden.handle()));
         }},
        {"minimised",
         [&] { ::ShowWindow(reinterpret_cast<HWND>(messenger.handle()), SW_MINIMIZE); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        f.weg();
        // Waiting until the point belongs to another window keeps the check after the switch from
        // passing on the state before it.
        ASSERT_TRUE(
            pumpUntil([&] { return api.WindowFromPoint(punkt).window != messenger.handle(); }));
        // Only the minimised case may report iconic; a covered window keeps its normal state.
        EXPECT_EQ(api.placeOf(messenger.handle())->iconic, std::string(f.was) == "minimised");

        api.SwitchToThisWindow(messenger.handle());
        // Focus and stacking are checked together, since a window can be activated without being
        // raised and would then still be covered at the point.
        EXPECT_TRUE(pumpUntil([&] {
            return messenger.inFront() && api.WindowFromPoint(punkt).window == messenger.handle();
        })) << "in front and on top at its point";
        const std::optional<WindowPlace> danach = api.placeOf(messenger.handle());
        ASSERT_TRUE(danach);
        EXPECT_FALSE(danach->iconic);
        // The expected position dates from before the first case, so a shift in either case would
        // show here.
        EXPECT_EQ(danach->x, innen.x) << "restored where it was";
        EXPECT_EQ(danach->y, innen.y);
        const auto liste = api.EnumWindows();
        EXPECT_LT(rang(liste, messenger.handle()), rang(liste, kunden.handle())) << "listed on top";
    }
    // The handle 0 names no window, so the optional comes back empty.
    EXPECT_FALSE(api.placeOf(0)) << "no window";
}
