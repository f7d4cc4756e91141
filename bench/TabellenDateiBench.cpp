// Saving and loading a block list of 100 000 rows, beside the floor of any crash-safe save:
// writing the same bytes to a new file, fsync and rename over the old one. Files go to a
// temporary folder in the current directory, so that they land on a real disk.
#include "storage/TabellenDatei.h"
#include "support/Rounds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace fernwerk;

namespace {

constexpr int anzahlZeilen = 100000;

// The saved table and the tables loaded into are all made here, so their name and columns agree
// and their rows can be compared.
std::unique_ptr<Tabelle> neueSperrliste() {
    return std::make_unique<Tabelle>("Tabelle_Sperrliste",
                                     QStringList{"Tabelle_SperrlisteTelefonnummer"},
                                     QStringList{"Telefonnummer"});
}

// What all benchmarks share. The members are set up in the order of their declaration, and datei
// is a path inside ordner, whose destructor removes the folder when the program exits normally.
struct Umgebung {
    Umgebung()
        : ordner(QDir::currentPath() + "/table_file_bench-XXXXXX"), tabelle(neueSperrliste()) {
        std::vector<TabellenZeile> zeilen;
        zeilen.reserve(anzahlZeilen);
        // The counter is padded to seven digits, so row 42 becomes 00493010000042. All numbers
        // differ and have 14 characters.
        for (int i = 0; i < anzahlZeilen; ++i)
            zeilen.push_back({{QString("0049301%1").arg(i, 7, 10, QChar('0'))}, {}});
        tabelle->ersetzeZeilen(std::move(zeilen));
        QBuffer puffer;
        puffer.open(QIODevice::ReadWrite);
        SaveToStream(*tabelle, puffer);
        // These bytes are what the floor writes and LoadFromStream100k reads, and their size is
        // the basis of every throughput figure.
        bytes = puffer.data();
        datei = ordner.filePath("TabelleSperrliste.txt");
        // The file exists before any timed loop, so a benchmark that loads it or saves it
        // unchanged can also run alone.
        SaveToFile(*tabelle, datei);
    }
    QTemporaryDir ordner;
    std::unique_ptr<Tabelle> tabelle;
    QByteArray bytes;
    QString datei;
};

// Built on the first call and kept until exit. Each benchmark calls this before its loop, so the
// setup is not timed.
Umgebung& umgebung() {
    static Umgebung u;
    return u;
}

// Every save here changes one number: a save that changes nothing leaves the file alone.
void SaveToFile100k(benchmark::State& state) {
    Umgebung& u = umgebung();
    const Zelle erste = u.tabelle->zelle(u.tabelle->zeile(0), 0);
    int n = 0;
    for (auto _ : state) {
        // The last digit alternates: n = 1 gives 2, n = 2 gives 1. The row starts out ending in 0,
        // so even the first save has a change to write, and the length stays at 14 characters.
        u.tabelle->setzeZelle(u.tabelle->zeile(0), 0,
                              QStringLiteral("0049301000000%1").arg(++n % 2 + 1));
        SaveToFile(*u.tabelle, u.datei);
    }
    // Table and file go back to their first state, outside the timed loop, for the benchmarks that
    // run afterwards.
    u.tabelle->setzeZelle(u.tabelle->zeile(0), 0, erste);
    SaveToFile(*u.tabelle, u.datei);
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

// The save at every start writes back what was just loaded: nothing has changed.
void SaveToFile100kUnchanged(benchmark::State& state) {
    Umgebung& u = umgebung();
    for (auto _ : state)
        SaveToFile(*u.tabelle, u.datei);
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

// What every save that survives a crash must at least do with these bytes.
void WriteFsyncRenameFloor100k(benchmark::State& state) {
    Umgebung& u = umgebung();
    const QByteArray ziel = QFile::encodeName(u.datei);
    // The new file lies in the same folder as the old one, because rename only works within one
    // file system.
    const QByteArray neu = ziel + ".neu";
    for (auto _ : state) {
        const int fd = ::open(neu.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        qsizetype geschrieben = 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // error leaves geschrieben short, which the check below catches.
        while (fd >= 0 && geschrieben < u.bytes.size()) {
            const ssize_t n = ::write(fd, u.bytes.constData() + geschrieben,
                                      static_cast<size_t>(u.bytes.size() - geschrieben));
            if (n <= 0)
                break;
            geschrieben += n;
        }
        // The order matters: fsync comes before rename, so that after a crash the name does not
        // lead to data that never reached the disk. The first step that fails stops the rest, and
        // the old file keeps its name.
        if (fd < 0 || geschrieben != u.bytes.size() || ::fsync(fd) != 0 || ::close(fd) != 0 ||
            std::rename(neu.constData(), ziel.constData()) != 0) {
            state.SkipWithError("write, fsync or rename failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

void LoadFromFile100k(benchmark::State& state) {
    Umgebung& u = umgebung();
    auto t = neueSperrliste();
    for (auto _ : state)
        LoadFromFile(*t, u.datei);
    // Compared once after the loop, so it costs no measured time. It would also notice if repeated
    // loads into the same table added rows instead of replacing them.
    if (t->zeilen() != u.tabelle->zeilen())
        state.SkipWithError("the file did not read back as saved");
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

void SaveToStream100k(benchmark::State& state) {
    Umgebung& u = umgebung();
    for (auto _ : state) {
        // A new buffer each time, so its growth from empty is part of the figure.
        QBuffer puffer;
        puffer.open(QIODevice::ReadWrite);
        SaveToStream(*u.tabelle, puffer);
        benchmark::DoNotOptimize(puffer.data().constData());
    }
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

void LoadFromStream100k(benchmark::State& state) {
    Umgebung& u = umgebung();
    auto t = neueSperrliste();
    for (auto _ : state) {
        // The buffer reads u.bytes in place and is opened for reading only, so the shared bytes
        // stay as they are. A new one starts at position 0 for each load.
        QBuffer puffer(&u.bytes);
        puffer.open(QIODevice::ReadOnly);
        LoadFromStream(*t, puffer);
    }
    state.SetBytesProcessed(state.iterations() * u.bytes.size());
}

} // namespace

// UseRealTime bases iteration counts and throughput on wall time; waiting for the disk in fsync
// would hardly show in CPU time.
BENCHMARK(SaveToFile100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveToFile100kUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteFsyncRenameFloor100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFromFile100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveToStream100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFromStream100k)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    bench::Results ergebnisse("table_file_bench", optionen.rounds);
    bench::runGoogleBenchmarks(argc, argv, ergebnisse, optionen.rounds);
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
