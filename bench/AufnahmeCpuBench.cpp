// CPU use of a running click recording: the loop follows the pointer until it is stopped, here
// with the pointer at rest for two seconds on a private Xvfb + openbox display, then Alt+1.
// Reported per recording: the process's CPU time (user + system, all threads) against wall
// time, and the loop's passes; once with the loop's pause between passes and once without it.
#include "app/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/XSession.h"
#include "support/XTestClient.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace fernwerk;

constexpr int AufnahmeMs = 2000;

// Counts the loop's passes (one pointer read each) and can leave out the pause between them.
class MessDesktop : public X11Desktop {
public:
    int64_t zeigerGelesen = 0;
    bool ohnePause = false;

    Punkt GetCursorPos() override {
        ++zeigerGelesen;
        return X11Desktop::GetCursorPos();
    }
    void SleepEx(uint32_t ms, bool alertable) override {
        if (!ohnePause)
            X11Desktop::SleepEx(ms, alertable);
    }
};

double cpuSekunden() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

void BM_Aufnahme(benchmark::State& state) {
    XTestClient x;
    MessDesktop desktop;
    desktop.ohnePause = state.range(0) == 0;
    TForm1 form(desktop);
    form.fehlerAnzeige = [&state](const QString& text) { state.SkipWithError(qPrintable(text)); };
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    form.HotkeyRegistrieren();
    desktop.setDeactivationHandler([&] { form.DeactivateApp(); });
    x.movePointer(640, 1000);

    double cpu = 0, wand = 0;
    int64_t durchlaeufe = 0;
    for (auto _ : state) {
        QTimer::singleShot(AufnahmeMs, [&] { x.chord({"Alt_L", "1"}); });
        const double cpu0 = cpuSekunden();
        const auto start = std::chrono::steady_clock::now();
        const int64_t gelesen0 = desktop.zeigerGelesen;
        form.whatsapp[0].click->click(); // returns when Alt+1 has ended the recording
        wand += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpuSekunden() - cpu0;
        durchlaeufe += desktop.zeigerGelesen - gelesen0;
    }
    state.counters["cpu_share"] = cpu / wand; // 1.0: one core busy all the time
    state.counters["passes_per_s"] = static_cast<double>(durchlaeufe) / wand;
}
BENCHMARK(BM_Aufnahme)
    ->ArgName("pause")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<XSession> session;
    try {
        session = std::make_unique<XSession>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot start the X session: %s\n", e.what());
        return 1;
    }
    setenv("DISPLAY", session->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
