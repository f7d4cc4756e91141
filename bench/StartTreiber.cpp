// start_driver: from starting the program until its first drawing reaches its window, its
// resident memory once idle, and its idle wake-ups per second, per thread, with its window
// active and with another window active; beside a minimal Qt window of the same size, and for
// the wake-ups also beside that window holding one focused text field (whose cursor blinks, as
// it does in the program's own fields). All on a private Xvfb + openbox display. Each round also
// runs start_phases for both, to show where the time of a start goes.
#include "support/Desk.h"
#include "support/PaintWatcher.h"
#include "support/Process.h"
#include "support/ReceiverWindow.h"
#include "support/Rounds.h"
#include "support/ThreadStats.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto Einschwingen = std::chrono::seconds(1); // after the first paint, before measuring
constexpr auto Ruhezeit = std::chrono::seconds(2);     // one wake-up count

struct Programm {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
};

// Wake-ups per second of every thread over a quiet interval; the main thread is called "main".
QJsonObject weckrufe(pid_t pid, double& summe) {
    const auto vorher = bench::threadRuns(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(Ruhezeit);
    const auto nachher = bench::threadRuns(pid);
    const double sekunden = std::chrono::duration<double>(Clock::now() - start).count();
    QJsonObject proThread;
    summe = 0;
    for (const auto& [tid, t] : nachher) {
        const auto it = vorher.find(tid);
        const long long laeufe = t.runs - (it == vorher.end() ? 0 : it->second.runs);
        const double proSekunde = static_cast<double>(laeufe) / sekunden;
        summe += proSekunde;
        const QString name = tid == pid ? QStringLiteral("main") : QString::fromStdString(t.name);
        proThread[name] = proThread[name].toDouble() + proSekunde;
    }
    return proThread;
}

// One in-process start, phase by phase (start_phases), into figures "Phase/<name>/<phase>".
void phasen(bench::Results& ergebnisse, const std::string& name,
            const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const QString& ausgabe, int runde) {
    QFile::remove(ausgabe);
    const pid_t pid = bench::spawn(argv, env, ausgabe.toStdString());
    if (bench::waitFor(pid, std::chrono::seconds(30)) != 0) {
        ergebnisse.fail("Phase/" + name, "start_phases did not complete");
        return;
    }
    QFile datei(ausgabe);
    if (!datei.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& zeile : datei.readAll().split('\n')) {
        const QList<QByteArray> teile = zeile.trimmed().split(' ');
        bool ok = false;
        const double sekunden = teile.size() == 2 ? teile[1].toDouble(&ok) : 0;
        if (ok)
            ergebnisse.add("Phase/" + name + "/" + teile[0].toStdString(), runde, sekunden, "s");
    }
}

class Messung {
public:
    Messung(bench::Results& ergebnisse, bench::ReceiverWindow& anderes)
        : ergebnisse_(ergebnisse), anderes_(anderes) {}

    // Starts the program, measures and stops it. mitInaktiv: also with another window active.
    void lauf(const Programm& p, int runde, bool startUndSpeicher, bool mitInaktiv) {
        watcher_.arm();
        const auto start = Clock::now();
        pid_t pid = bench::spawn(p.argv, p.env);
        const auto farbe = watcher_.firstPaint(pid, std::chrono::seconds(30));
        if (!farbe) {
            ergebnisse_.fail("Start/" + p.name, "no paint within 30 s");
            bench::stop(pid);
            return;
        }
        if (startUndSpeicher)
            ergebnisse_.add("Start/" + p.name, runde,
                            std::chrono::duration<double>(*farbe - start).count(), "s");
        std::this_thread::sleep_for(Einschwingen);
        if (startUndSpeicher)
            ergebnisse_.add("RSS/" + p.name, runde, bench::residentBytes(pid), "B");
        double summe = 0;
        anhaengen("wakeups_active/" + p.name, weckrufe(pid, summe));
        ergebnisse_.add("Weckrufe_aktiv/" + p.name, runde, summe, "1/s");
        if (mitInaktiv) {
            if (!anderes_.activate())
                ergebnisse_.fail("Weckrufe_inaktiv/" + p.name, "could not activate another window");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            anhaengen("wakeups_inactive/" + p.name, weckrufe(pid, summe));
            ergebnisse_.add("Weckrufe_inaktiv/" + p.name, runde, summe, "1/s");
        }
        bench::stop(pid);
    }

    void abschliessen() {
        for (const auto& [key, runden] : proThread_)
            ergebnisse_.detail(key, runden);
    }

private:
    void anhaengen(const std::string& key, const QJsonObject& werte) {
        proThread_[key].append(werte);
    }

    bench::Results& ergebnisse_;
    bench::ReceiverWindow& anderes_;
    bench::PaintWatcher watcher_;
    std::map<std::string, QJsonArray> proThread_; // per-thread wake-ups, one object per round
};

} // namespace

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    QCoreApplication app(argc, argv);
    bench::Results ergebnisse("start_driver", optionen.rounds);
    try {
        XSession session;
        setenv("DISPLAY", session.display().c_str(), 1);
        // The window that becomes active when the measured one is to be inactive; away from it.
        bench::ReceiverWindow anderes(900, 700, 300, 200);
        QTemporaryDir daten;
        bench::Desk desk;
        desk.port = bench::freeUdpPort();
        desk.slot1 = {{QStringLiteral("Click"), QStringLiteral("300"), QStringLiteral("200")},
                      {QStringLiteral("Warten"), QStringLiteral("100"), QString()},
                      {QStringLiteral("Paste"), QString(), QString()}};
        desk.blockedNumbers = 1000;
        bench::writeDesk(daten.path(), desk);

        const std::vector<std::string> xcb = {"QT_QPA_PLATFORM=xcb"};
        const Programm fernwerk{
            "Fernwerk",
            {FERNWERK_EXE},
            {"QT_QPA_PLATFORM=xcb", "XDG_DATA_HOME=" + daten.path().toStdString()}};
        const Programm minimal{"Minimal", {MINIMAL_WINDOW_EXE}, xcb};
        const Programm textfeld{"MinimalTextfeld", {MINIMAL_WINDOW_EXE, "--field"}, xcb};

        Messung messung(ergebnisse, anderes);
        // A first start of each fills the caches (fonts, the program's files) for all later ones.
        for (const Programm* p : {&fernwerk, &minimal}) {
            bench::Results verworfen("warm-up", 1);
            Messung(verworfen, anderes).lauf(*p, 0, true, false);
        }
        for (int runde = 0; runde < optionen.rounds; ++runde) {
            std::fprintf(stderr, "-- round %d of %d\n", runde + 1, optionen.rounds);
            messung.lauf(fernwerk, runde, true, true);
            messung.lauf(minimal, runde, true, true);
            messung.lauf(textfeld, runde, false, false);
            const QString ausgabe = daten.filePath("phasen.txt");
            phasen(ergebnisse, "Fernwerk", {START_PHASES_EXE, "fernwerk"}, fernwerk.env, ausgabe,
                   runde);
            phasen(ergebnisse, "Minimal", {START_PHASES_EXE, "minimal"}, xcb, ausgabe, runde);
        }
        messung.abschliessen();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_driver: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
