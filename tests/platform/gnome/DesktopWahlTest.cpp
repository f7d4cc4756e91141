// The backend chosen at start in a GNOME Wayland session, with the shell extension answering
// this program or without the extension: the GNOME backend only where both mutter and the
// extension answer; otherwise X11, and the program says it cannot type.
#include "app/DesktopWahl.h"
#include "platform/gnome/GnomeDesktop.h"

#include "support/GnomeSitzung.h"

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(DesktopWahl, OnGnomeWaylandTheGnomeBackendOnlyWhereTheExtensionAnswers) {
    const bool mitErweiterung = GnomeSitzung::aktuelle->mitErweiterung();
    const DesktopWahl wayland = DesktopWaehlen(true);
    ASSERT_TRUE(wayland.desktop);
    EXPECT_EQ(dynamic_cast<GnomeDesktop*>(wayland.desktop.get()) != nullptr, mitErweiterung);
    EXPECT_EQ(wayland.ohneEingabe,
              mitErweiterung ? std::nullopt : std::optional(WaylandLage::OhneErweiterung));
    if (!mitErweiterung) {
        EXPECT_FALSE(wayland.warum.isEmpty());
    }

    // An X11 session is X11's, whatever answers on the bus.
    const DesktopWahl x11 = DesktopWaehlen(false);
    ASSERT_TRUE(x11.desktop);
    EXPECT_EQ(dynamic_cast<GnomeDesktop*>(x11.desktop.get()), nullptr);
    EXPECT_FALSE(x11.ohneEingabe);
}
