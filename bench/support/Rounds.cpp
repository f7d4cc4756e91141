/*
 * Collects one value per figure and round, then reduces them to medians on stderr and, on request,
 * a JSON file. takeOptions has to run first, because it strips its own flags from argv before
 * runGoogleBenchmarks passes the rest on. There a new reporter per round feeds the runs into the
 * shared Results, which finish finally prints and writes. Rounds count from zero and index the
 * value lists directly; a round without a value stays empty instead of becoming 0.
 */
#include "support/Rounds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

int roundsFromEnvironment() {
    const char* text = std::getenv("BENCH_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    // atoi yields 0 for text that is no number, so an unset variable, "abc", "0" and "-3" all end
    // up as 5.
    return n > 0 ? n : 5;
}

std::string figureName(const benchmark::BenchmarkReporter::Run& run) {
    const auto& n = run.run_name;
    // A function BM_X run with argument 64 becomes "BM_X/64". Other parts of the run name, such as
    // the thread count, are left out.
    return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
}

// Collects every run of the current round and shows it on the console as usual.
class RoundReporter : public benchmark::ConsoleReporter {
public:
    RoundReporter(Results& results, int round)
        : benchmark::ConsoleReporter(OO_Tabular), results_(results), round_(round) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and standard
            // deviation; stored under the same name, they would overwrite the measured value of
            // this round.
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = figureName(run);
            if (run.error_occurred) {
                results_.fail(name, run.error_message);
                continue;
            }
            // The adjusted time is per iteration in the run's own unit, and the multiplier is that
            // unit's count per second: 250 ns / 1e9 = 2.5e-7 s.
            results_.add(
                name, round_,
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), "s");
            for (const auto& [counter, value] : run.counters)
                results_.add(name + ":" + counter, round_, value.value, "");
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

private:
    Results& results_;
    int round_;
};

} // namespace

Options takeOptions(int& argc, char** argv) {
    Options o;
    // Read before the loop so that a --rounds flag overrides the environment.
    o.rounds = roundsFromEnvironment();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            o.rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--out=", 6) == 0) {
            o.out = argv[i] + 6;
        } else {
            // Compacts argv in place; kept never exceeds i, so no unread argument is overwritten.
            // From {prog, --rounds=3, --benchmark_filter=x} the filter moves to index 1 and argc
            // becomes 2.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return o;
}

// Takes a copy because it sorts. {3, 1, 2} gives 2, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an
// empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Results::Results(std::string program, int rounds) : program_(std::move(program)), rounds_(rounds) {}

void Results::add(const std::string& figure, int round, double value, const std::string& unit) {
    Figure& f = figures_[figure];
    f.unit = unit;
    // Gives the figure one slot per round, so rounds not measured remain visible as gaps. Adding
    // to the same round again replaces its value.
    f.values.resize(static_cast<size_t>(rounds_));
    if (round >= 0 && round < rounds_)
        f.values[static_cast<size_t>(round)] = value;
}

void Results::fail(const std::string& figure, const std::string& why) {
    Figure& f = figures_[figure];
    f.values.resize(static_cast<size_t>(rounds_));
    // The first reason is the one kept for the file; later ones only reach stderr.
    if (f.error.empty())
        f.error = why;
    std::fprintf(stderr, "%s: %s failed: %s\n", program_.c_str(), figure.c_str(), why.c_str());
}

void Results::detail(const std::string& key, const QJsonValue& value) {
    details_[key] = value;
}

bool Results::finish(const std::string& path) const {
    bool ok = true;
    QJsonObject figures;
    std::fprintf(stderr, "\n%s, median of %d round(s):\n", program_.c_str(), rounds_);
    for (const auto& [name, f] : figures_) {
        QJsonObject o;
        QJsonArray values;
        std::vector<double> present;
        for (const auto& v : f.values) {
            // A missing round is written as null, which keeps a value's position in the array
            // equal to its round number.
            values.append(v ? QJsonValue(*v) : QJsonValue());
            if (v)
                present.push_back(*v);
        }
        o["unit"] = QString::fromStdString(f.unit);
        o["values"] = values;
        if (!f.error.empty()) {
            o["error"] = QString::fromStdString(f.error);
            ok = false;
        }
        figures[QString::fromStdString(name)] = o;
        if (!f.error.empty())
            std::fprintf(stderr, "  %-60s error: %s\n", name.c_str(), f.error.c_str());
        else
            std::fprintf(stderr, "  %-60s %.6g %s\n", name.c_str(), median(present),
                         f.unit.c_str());
    }
    if (path.empty())
        return ok;
    QJsonObject details;
    for (const auto& [key, value] : details_)
        details[QString::fromStdString(key)] = value;
    QJsonObject all;
    all["program"] = QString::fromStdString(program_);
    all["rounds"] = rounds_;
    all["figures"] = figures;
    all["details"] = details;
    QFile file(QString::fromStdString(path));
    // QFile buffers writes, so an error such as a full disk may not show before the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(all).toJson()) < 0 || !file.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", program_.c_str(), path.c_str());
        return false;
    }
    return ok;
}

void runGoogleBenchmarks(int argc, char** argv, Results& results, int rounds) {
    // Initialize and Shutdown bracket the whole series, not a single round.
    benchmark::Initialize(&argc, argv);
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "-- round %d of %d\n", round + 1, rounds);
        RoundReporter reporter(results, round);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
}

} // namespace bench
