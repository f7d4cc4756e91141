// WarteMs(10 / 100 / 1000) with the window shown and idle on a private Xvfb + openbox display:
// how far past its time each wait returns and how much of a core it uses meanwhile, beside a
// plain sleep of the same length, which is the floor of any wait.
#include "automation/Warten.h"
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/Rounds.h"
#include "support/XSitzung.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace fernwerk;
using Clock = std::chrono::steady_clock;

X11Desktop* desktop = nullptr;

double cpuSekunden() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// overshoot_ms: median of (elapsed - asked) over the run's waits; cpu_share: process CPU time
// over wall time, 1.0 being one core busy throughout.
template <typename Warte> void warten(benchmark::State& state, Warte warte) {
    const auto ms = static_cast<uint32_t>(state.range(0));
    std::vector<double> ueber;
    double cpu = 0, wand = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSekunden();
        const auto start = Clock::now();
        warte(ms);
        const double dauer = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += cpuSekunden() - cpu0;
        wand += dauer;
        ueber.push_back(dauer * 1000 - ms);
    }
    state.counters["overshoot_ms"] = bench::median(ueber);
    state.counters["overshoot_max_ms"] = *std::max_element(ueber.begin(), ueber.end());
    state.counters["cpu_share"] = cpu / wand;
}

void WarteMs_Fernwerk(benchmark::State& state) {
    warten(state, [](uint32_t ms) { WarteMs(*desktop, ms); });
}

void WarteMs_Schlaf(benchmark::State& state) {
    warten(state, [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

void argumente(benchmark::internal::Benchmark* b) {
    b->ArgName("ms")->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(WarteMs_Fernwerk)->Apply(argumente)->Arg(10)->Iterations(30);
BENCHMARK(WarteMs_Schlaf)->Apply(argumente)->Arg(10)->Iterations(30);
BENCHMARK(WarteMs_Fernwerk)->Apply(argumente)->Arg(100)->Iterations(6);
BENCHMARK(WarteMs_Schlaf)->Apply(argumente)->Arg(100)->Iterations(6);
BENCHMARK(WarteMs_Fernwerk)->Apply(argumente)->Arg(1000)->Iterations(2);
BENCHMARK(WarteMs_Schlaf)->Apply(argumente)->Arg(1000)->Iterations(2);

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    const std::unique_ptr<XSession> session = bench::xSitzungStarten("wait_bench");
    if (!session)
        return 1;
    QApplication app(argc, argv);
    bench::Results ergebnisse("wait_bench", optionen.rounds);
    try {
        X11Desktop d;
        TForm1 form(d);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            throw std::runtime_error("the window was not shown");
        desktop = &d;
        bench::runGoogleBenchmarks(argc, argv, ergebnisse, optionen.rounds);
        desktop = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wait_bench: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
