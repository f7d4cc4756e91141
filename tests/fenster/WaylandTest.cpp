// A Wayland session: recognised from its environment, the program chooses XWayland, and the
// window says where its clicks and typing arrive, in the log and once in a box.
#include "SpeicherFixture.h"

#include "app/WaylandSitzung.h"
#include "fenster/WaylandHinweis.h"

#include <QTest>

#include <optional>

using namespace fernwerk;

namespace {

// Sets or removes environment variables for one case and restores them afterwards.
class Umgebung {
public:
    void setze(const char* name, std::optional<QByteArray> wert) {
        vorher_.push_back({name, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt});
        if (wert)
            qputenv(name, *wert);
        else
            qunsetenv(name);
    }
    ~Umgebung() {
        for (auto it = vorher_.rbegin(); it != vorher_.rend(); ++it)
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> vorher_;
};

using WaylandFenster = SpeicherFixture;

} // namespace

TEST(Wayland, TheSessionIsRecognisedByItsTypeOrItsDisplay) {
    struct Fall {
        const char* typ;
        const char* display;
        bool wayland;
    };
    const Fall faelle[] = {{"wayland", "", true},   {"Wayland", "", true},
                           {"", "wayland-0", true}, {"x11", "wayland-1", true},
                           {"x11", "", false},      {"tty", "", false},
                           {"", "", false}};
    for (const Fall& f : faelle)
        EXPECT_EQ(WaylandSitzung(f.typ, f.display), f.wayland) << f.typ << "/" << f.display;
}

TEST(Wayland, OnAWaylandSessionTheProgramRunsOnXcbUnlessAnotherPlatformIsNamed) {
    struct Fall {
        const char* sitzung;
        std::optional<QByteArray> vorher;
        std::optional<QByteArray> danach;
    };
    const Fall faelle[] = {
        {"wayland", std::nullopt, "xcb"},    {"wayland", "wayland", "xcb"},
        {"wayland", "wayland-egl", "xcb"},   {"wayland", "offscreen", "offscreen"},
        {"x11", std::nullopt, std::nullopt}, {"x11", "wayland", "wayland"}};
    for (const Fall& f : faelle) {
        Umgebung u;
        u.setze("XDG_SESSION_TYPE", QByteArray(f.sitzung));
        u.setze("WAYLAND_DISPLAY", std::nullopt);
        u.setze("QT_QPA_PLATFORM", f.vorher);
        AufXWaylandStarten();
        const std::optional<QByteArray> plattform =
            qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                ? std::optional<QByteArray>(qgetenv("QT_QPA_PLATFORM"))
                : std::nullopt;
        EXPECT_EQ(plattform, f.danach) << f.sitzung << " " << f.vorher.value_or("<unset>").data();
    }
}

TEST_F(WaylandFenster, OnAWaylandSessionTheLogSaysWhereInputArrivesAndOneBoxSaysHow) {
    QStringList hinweise;
    form->hinweisAnzeige = [&](const QString& text) { hinweise << text; };
    ASSERT_TRUE(form->starten());
    form->waylandHinweisGeben();
    EXPECT_EQ(logZeilen(),
              QStringList{"Wayland-Sitzung: Klicks und Tastatureingaben erreichen nur "
                          "X11-Programme. Für alle Programme bei der Anmeldung über das Zahnrad "
                          "die Sitzung „GNOME on Xorg“ wählen."});
    EXPECT_TRUE(hinweise.isEmpty()) << "the box comes once the window is shown";
    ASSERT_TRUE(zeigen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hinweise.isEmpty(); }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(hinweise.size(), 1);
    EXPECT_TRUE(hinweise[0].contains("nur X11-Programme")) << hinweise[0].toStdString();
    EXPECT_TRUE(hinweise[0].contains("„GNOME on Xorg“ wählen")) << hinweise[0].toStdString();
    EXPECT_TRUE(fehler.isEmpty());
}
