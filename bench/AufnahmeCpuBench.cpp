// CPU use of a running click recording: the loop follows the pointer until it is stopped, here
// with the pointer at rest for two seconds on a private Xvfb + openbox display, then Alt+1.
// Reported per recording: the process's CPU time (user + system, all threads) against wall
// time, and the loop's passes. The anchor is the same loop without writing the cells: read the
// pointer, handle the window's events, pause, for as long.
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/Rounds.h"
#include "support/XSitzung.h"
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

// Counts the loop's passes (one pointer read each).
class MessDesktop : public X11Desktop {
public:
    int64_t zeigerGelesen = 0;

    Punkt pointer() override {
        ++zeigerGelesen;
        return X11Desktop::pointer();
    }
};

struct Umgebung {
    XTestClient x;
    MessDesktop desktop;
    TForm1 form{desktop};
    QString fehler; // what the window's error display was given
};
Umgebung* umgebung = nullptr;

double cpuSekunden() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

template <typename Schleife> void aufnahme(benchmark::State& state, Schleife schleife) {
    Umgebung& u = *umgebung;
    u.x.movePointer(640, 1000);
    double cpu = 0, wand = 0;
    int64_t durchlaeufe = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSekunden();
        const auto start = std::chrono::steady_clock::now();
        const int64_t gelesen0 = u.desktop.zeigerGelesen;
        schleife();
        wand += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpuSekunden() - cpu0;
        durchlaeufe += u.desktop.zeigerGelesen - gelesen0;
    }
    state.counters["cpu_share"] = cpu / wand; // 1.0: one core busy all the time
    state.counters["passes_per_s"] = static_cast<double>(durchlaeufe) / wand;
}

void Aufnahme_Fernwerk(benchmark::State& state) {
    aufnahme(state, [] {
        Umgebung& u = *umgebung;
        QTimer::singleShot(AufnahmeMs, [&] { u.x.chord({"Alt_L", "1"}); });
        u.form.whatsapp[0].click->click(); // returns when Alt+1 has ended the recording
    });
    if (!umgebung->fehler.isEmpty())
        state.SkipWithError(qPrintable(umgebung->fehler));
}

void Aufnahme_Anker(benchmark::State& state) {
    aufnahme(state, [] {
        Umgebung& u = *umgebung;
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(AufnahmeMs);
        while (std::chrono::steady_clock::now() < ende) {
            benchmark::DoNotOptimize(u.desktop.pointer());
            u.desktop.processEvents();
            u.desktop.sleep(1);
        }
    });
}

BENCHMARK(Aufnahme_Fernwerk)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Aufnahme_Anker)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    const std::unique_ptr<XSession> session = bench::xSitzungStarten("recording_cpu_bench");
    if (!session)
        return 1;
    QApplication app(argc, argv);
    bench::Results ergebnisse("recording_cpu_bench", optionen.rounds);
    try {
        Umgebung u;
        u.form.fehlerAnzeige = [&u](const QString& text) { u.fehler = text; };
        u.form.show();
        if (!QTest::qWaitForWindowExposed(&u.form))
            throw std::runtime_error("the window was not shown");
        u.form.HotkeyRegistrieren();
        u.desktop.setDeactivationHandler([&] { u.form.DeactivateApp(); });
        umgebung = &u;
        bench::runGoogleBenchmarks(argc, argv, ergebnisse, optionen.rounds);
        umgebung = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording_cpu_bench: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
