// The test session itself: native Wayland targets take the pointer and the keys that arrive
// through the remote desktop, the layout switch changes what a key types, and Xwayland (where
// Fernwerk's window lives) takes clients.
#include "support/GnomeEingabe.h"
#include "support/GnomeSitzung.h"
#include "support/WaylandTargetApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

constexpr quint32 TasteEins = 2; // KEY_1: "1" on us and de, "&" on fr
constexpr quint32 TasteY = 21;   // KEY_Y: "z" on de

struct Belegung {
    const char* layout;
    const char* erwartet;
};

class Sitzung : public ::testing::TestWithParam<WaylandTargetApp::Kind> {};

} // namespace

TEST(SitzungXwayland, TakesClientsOnItsDisplay) {
    ASSERT_NE(GnomeSitzung::aktuelle, nullptr);
    EXPECT_EQ(qgetenv("DISPLAY").toStdString(), GnomeSitzung::aktuelle->display());
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "Xwayland on " << GnomeSitzung::aktuelle->display();
    XCloseDisplay(d);
}

TEST_P(Sitzung, KeysTypeAsTheChosenLayoutHasIt) {
    GnomeSitzung& sitzung = *GnomeSitzung::aktuelle;
    WaylandTargetApp ziel(GetParam());
    ASSERT_EQ(ziel.start().toStdString(), "");
    GnomeEingabe eingabe;
    ASSERT_EQ(eingabe.error().toStdString(), "");
    for (const Belegung& b : {Belegung{"de", "1z"}, Belegung{"fr", "&y"}, Belegung{"us", "1y"}}) {
        ASSERT_EQ(sitzung.tastaturbelegung(b.layout), "");
        // The shell takes the new layout a moment after the setting changes.
        QString getippt;
        (void)QTest::qWaitFor(
            [&] {
                EXPECT_TRUE(ziel.clear());
                eingabe.keycode(TasteEins);
                eingabe.keycode(TasteY);
                getippt = ziel.textOfLength(2, 2000).value_or(QString());
                return getippt == QString::fromLatin1(b.erwartet);
            },
            10000);
        EXPECT_EQ(getippt.toStdString(), b.erwartet)
            << b.layout << " in " << ziel.name().toStdString() << "\n"
            << ziel.reports().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ziele, Sitzung,
                         ::testing::Values(WaylandTargetApp::Kind::Gtk, WaylandTargetApp::Kind::Qt),
                         [](const auto& info) {
                             return info.param == WaylandTargetApp::Kind::Gtk ? "Gtk4" : "Qt6";
                         });
