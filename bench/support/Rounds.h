// Rounds of a benchmark program. Every figure is measured once per round, ours next to its
// anchor, so that ratios can be taken round by round; all rounds go to one JSON file that
// scripts/bench_report.py turns into BENCHMARKS.md.
#pragma once

#include <QJsonValue>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// --rounds=N (default: $BENCH_ROUNDS, else 5) and --out=FILE (default: no file), both taken out
// of argv so that the rest can go to Google Benchmark.
struct Options {
    int rounds = 5;
    std::string out;
};
Options takeOptions(int& argc, char** argv);

// Every figure of one program, one value per round. Times are stored in seconds.
class Results {
public:
    Results(std::string program, int rounds);

    void add(const std::string& figure, int round, double value, const std::string& unit);
    // A figure that could not be measured; the report shows why.
    void fail(const std::string& figure, const std::string& why);
    // Anything else worth keeping beside the figures (per-thread counts, sizes).
    void detail(const std::string& key, const QJsonValue& value);

    // Prints the median of every figure; writes the file when a path is given. False when the
    // file cannot be written or a figure failed.
    bool finish(const std::string& path) const;

private:
    struct Figure {
        std::string unit;
        std::vector<std::optional<double>> values;
        std::string error;
    };
    std::string program_;
    int rounds_;
    std::map<std::string, Figure> figures_;
    std::map<std::string, QJsonValue> details_;
};

// Runs the registered Google benchmarks once per round (argv may carry Google Benchmark's own
// flags, e.g. --benchmark_filter). A run's real time per iteration becomes the figure
// "<function>/<args>" in seconds, and each of its counters "<function>/<args>:<counter>".
void runGoogleBenchmarks(int argc, char** argv, Results& results, int rounds);

double median(std::vector<double> values);

// Times the iterations of a run one by one, so that a figure can be their median: on a shared
// machine one iteration disturbed by another process would move a mean.
class Samples {
public:
    void start() { start_ = std::chrono::steady_clock::now(); }
    void stop() {
        samples_.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    }
    double median() const { return bench::median(samples_); }

private:
    std::chrono::steady_clock::time_point start_;
    std::vector<double> samples_;
};

} // namespace bench
