// A Wayland session: recognised from its environment, the program chooses XWayland, and the
// window says where its clicks and typing arrive, in the log and once in a box.
#include "SpeicherFixture.h"

#include "app/WaylandSitzung.h"
#include "fenster/WaylandHinweis.h"

#include <QLabel>
#include <QTest>

#include <optional>

using namespace fernwerk;

namespace {

// Sets or removes environment variables for one case and restores them afterwards.
class Umgebung {
public:
    // Remembers the present state of the variable before changing it, with nullopt for "not set"
    // so that an unset variable is not restored as an empty one. Passing nullopt as wert removes
    // the variable. Only the pointer to the name is kept, so the name must outlive this object, as
    // string literals do.
    void setze(const char* name, std::optional<QByteArray> wert) {
        vorher_.push_back({name, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt});
        if (wert)
            qputenv(name, *wert);
        else
            qunsetenv(name);
    }
    // Undoes the changes last to first. If one variable was set twice, A to B and then B to C, the
    // entries hold A and B; going backwards restores B and then A, while going forwards would
    // leave B behind.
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
    // Either sign is enough: "x11" with display "wayland-1" still counts as Wayland, and the type
    // matches in either case of its first letter. An empty display counts as none.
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
    // Each row gives the session type, QT_QPA_PLATFORM before and QT_QPA_PLATFORM after. On
    // Wayland an unset value or a Wayland platform becomes "xcb", while "offscreen" stays; on X11
    // even "wayland" is left as it was.
    const Fall faelle[] = {
        {"wayland", std::nullopt, "xcb"},    {"wayland", "wayland", "xcb"},
        {"wayland", "wayland-egl", "xcb"},   {"wayland", "offscreen", "offscreen"},
        {"x11", std::nullopt, std::nullopt}, {"x11", "wayland", "wayland"}};
    for (const Fall& f : faelle) {
        // Lives for one pass of the loop, so its destructor restores all three variables before
        // the next case starts.
        Umgebung u;
        u.setze("XDG_SESSION_TYPE", QByteArray(f.sitzung));
        // A display name alone marks a session as Wayland, so one inherited from the machine
        // running the tests could spoil the x11 rows.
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

// Where the program cannot type (GNOME without its extension, another Wayland desktop), the log
// and one box say how to change that, and calls keep arriving in the log and on the clipboard
// without a key or click sent; each is marked as missed.
TEST_F(WaylandFenster, WithoutInputTheLogAndOneBoxSayHowAndCallsOnlyReachTheClipboard) {
    // zeile must equal the whole log line, whereas box and grund are only fragments looked for in
    // the notice and in the missed-call label.
    struct Fall {
        WaylandLage lage;
        const char* zeile;
        const char* box;
        const char* grund;
    };
    const Fall faelle[] = {
        {WaylandLage::OhneErweiterung,
         "Wayland-Sitzung ohne Fernwerk-Erweiterung: Automatik tippt keine Anrufe. Einschalten "
         "mit „gnome-extensions enable fernwerk@fernwerk.de“, dann einmal ab- und wieder "
         "anmelden, oder bei der Anmeldung „GNOME on Xorg“ wählen.",
         "gnome-extensions enable fernwerk@fernwerk.de",
         "Wayland-Sitzung ohne Fernwerk-Erweiterung"},
        {WaylandLage::FremdesProgramm,
         "Wayland-Sitzung: die Fernwerk-Erweiterung antwortet nur /usr/bin/fernwerk, Automatik "
         "tippt keine Anrufe. Fernwerk als /usr/bin/fernwerk starten oder bei der Anmeldung "
         "„GNOME on Xorg“ wählen.",
         "als /usr/bin/fernwerk starten", "Fernwerk-Erweiterung antwortet diesem Programm nicht"},
        {WaylandLage::AndererCompositor,
         "Wayland-Sitzung ohne GNOME: Automatik tippt keine Anrufe. Bei der Anmeldung eine "
         "X11-Sitzung wie „GNOME on Xorg“ wählen.",
         "„GNOME on Xorg“ wählen", "Wayland-Sitzung ohne GNOME"},
    };
    for (const Fall& f : faelle) {
        // gtest runs SetUp and TearDown once around the whole test body, so each case calls its
        // own pair here; the exact log comparison below relies on no line being left from the case
        // before.
        SetUp();
        QStringList hinweise;
        // Collects the notice texts instead of showing a box, which lets the test count them.
        form->hinweisAnzeige = [&](const QString& text) { hinweise << text; };
        ASSERT_TRUE(form->starten());
        form->waylandHinweisGeben(f.lage);
        EXPECT_EQ(logZeilen(), QStringList{f.zeile});
        EXPECT_TRUE(hinweise.isEmpty()) << "the box comes once the window is shown";
        ASSERT_TRUE(zeigen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hinweise.isEmpty(); }, 2000));
        // Waits a little longer after the first notice so that a second one would have time to
        // arrive and fail the count.
        QTest::qWait(50);
        ASSERT_EQ(hinweise.size(), 1);
        EXPECT_TRUE(hinweise[0].contains(f.box)) << hinweise[0].toStdString();

        // An active slot with a click and a paste step, with Automatik on, gives the call
        // something to send; otherwise the zero counts below would prove nothing.
        schritte(1, {{"Click", "812", "640"}, {"Paste", nullptr, nullptr}});
        form->whatsapp[0].aktiv->setzeStatus(true);
        form->Check_Automatik->setzeStatus(true);
        for (const char* nummer : {"0301234", "0405678"}) {
            // Forgets the calls recorded for the previous number, so the counts belong to this one
            // alone.
            desktop.aufrufe.clear();
            // The number is the seventh field, after the sixth "#". The second pass also shows
            // that 0405678 replaces 0301234 on the clipboard.
            form->IdUDPServer1UDPRead(QByteArray("1#2#3#4#5#6#") + nummer);
            EXPECT_EQ(desktop.zwischenablage, nummer);
            EXPECT_EQ(desktop.aufrufe.filter("Character(").size(), 0) << nummer;
            EXPECT_EQ(desktop.aufrufe.filter("click(").size(), 0) << nummer;
            EXPECT_TRUE(form->Label_VerpassterAnruf->text().contains(nummer));
            EXPECT_TRUE(form->Label_VerpassterAnruf->text().contains(f.grund));
        }
        // Lacking input is told through log, notice and label, not reported as an error.
        EXPECT_TRUE(fehler.isEmpty());
        TearDown();
    }
}

// The desktop keeps its input ready while Automatik is on, and may let go of it when it is off.
TEST_F(WaylandFenster, InputIsKeptReadyWhileAutomatikIsOn) {
    ASSERT_TRUE(form->starten());
    EXPECT_FALSE(desktop.eingabeBereit);
    ASSERT_TRUE(zeigen());
    // Each click toggles the box, so the values must alternate starting with on; the third pass
    // checks that input becomes ready again after having been released.
    for (bool an : {true, false, true}) {
        klicken(form->Check_Automatik, kaestchen(form->Check_Automatik));
        EXPECT_EQ(form->Check_Automatik->isChecked(), an);
        EXPECT_EQ(desktop.eingabeBereit, an);
    }
}
