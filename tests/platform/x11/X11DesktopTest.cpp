// The X11 backend's plain parts: display check, tick counter, waits, storage folder.
#include "platform/x11/X11Desktop.h"
#include "automation/Warten.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace fernwerk;

namespace {

// Sets (or with nothing, removes) an environment variable for the life of the object.
class Umgebung {
public:
    Umgebung(const char* name, std::optional<QByteArray> value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt) {
        set(value);
    }
    ~Umgebung() { set(old_); }

private:
    void set(const std::optional<QByteArray>& v) { v ? qputenv(name_, *v) : qunsetenv(name_); }
    const char* name_;
    std::optional<QByteArray> old_;
};

uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

TEST(X11Desktop, TellsWhetherADisplayCanBeOpened) {
    QString why;
    EXPECT_TRUE(X11Desktop::available(&why)) << why.toStdString();
    {
        Umgebung display("DISPLAY", QByteArray(":4711"));
        EXPECT_FALSE(X11Desktop::available(&why));
        EXPECT_TRUE(why.contains(":4711")) << why.toStdString();
        EXPECT_THROW(X11Desktop(), std::runtime_error);
    }
    Umgebung display("DISPLAY", std::nullopt);
    EXPECT_FALSE(X11Desktop::available(&why));
    EXPECT_EQ(why.toStdString(), "DISPLAY is not set");
}

// Milliseconds of the monotonic clock, cut to 32 bits so that it wraps to 0 like the desktop's.
TEST(X11Desktop, TickCountIsTheMonotonicClockModulo2To32) {
    X11Desktop desktop;
    const uint64_t before = steadyMs();
    const uint32_t tick = desktop.ticks();
    const uint64_t after = steadyMs();
    EXPECT_LE(static_cast<uint32_t>(tick - static_cast<uint32_t>(before)),
              static_cast<uint32_t>(after - before));

    const uint32_t start = desktop.ticks();
    desktop.sleep(20);
    EXPECT_GE(static_cast<uint32_t>(desktop.ticks() - start), 20u);
}

// The replay's waits sleep in the event loop: an event ends the sleep and is handled in it, and
// the program's wait loop still lasts its whole time.
TEST(X11Desktop, AWaitForEventsEndsWithTheFirstEventAndTheWaitLoopKeepsItsTime) {
    X11Desktop desktop;
    bool gekommen = false;
    QTimer::singleShot(20, [&] { gekommen = true; });
    const uint64_t vorher = steadyMs();
    // Other events (the display's) may end a sleep first.
    for (int i = 0; i < 100 && !gekommen; ++i)
        desktop.waitForEvents(60000);
    EXPECT_TRUE(gekommen);
    EXPECT_LT(steadyMs() - vorher, 30000u) << "woken by the event, not by the end of the time";

    gekommen = false;
    QTimer::singleShot(20, [&] { gekommen = true; });
    const uint32_t start = desktop.ticks();
    WarteMs(desktop, 100);
    EXPECT_TRUE(gekommen);
    EXPECT_GE(static_cast<uint32_t>(desktop.ticks() - start), 100u);

    // 0 returns without waiting for an event that may never come.
    const uint64_t null = steadyMs();
    desktop.waitForEvents(0);
    EXPECT_LT(steadyMs() - null, 30000u);
}

TEST(X11Desktop, DataFolderFollowsXdgDataHomeElseHome) {
    X11Desktop desktop;
    const struct {
        std::optional<QByteArray> dataHome, home;
        std::string folder;
    } cases[] = {
        {"/tmp/daten/", "/home/anna", "/tmp/daten"},
        {"relativ/daten", "/home/anna", "/home/anna/.local/share"},
        {"", "/home/anna/", "/home/anna/.local/share"},
        {std::nullopt, "/home/anna", "/home/anna/.local/share"},
        {std::nullopt, "anna", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        Umgebung dataHome("XDG_DATA_HOME", c.dataHome);
        Umgebung home("HOME", c.home);
        EXPECT_EQ(desktop.dataFolder().toStdString(), c.folder)
            << c.dataHome.value_or("(unset)").toStdString() << " "
            << c.home.value_or("(unset)").toStdString();
    }
}
