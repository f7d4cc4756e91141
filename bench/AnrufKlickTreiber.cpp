// call_click_driver: from a call datagram sent to the running program until the click it
// causes arrives at another application's window (a plain Xlib client, recorded as the click's
// application, so that the replay checks it), beside three receivers without Fernwerk: a small
// C++ UDP receiver that has xdotool do the same click, a Python script that does the same in its
// own way, and the floor, a blocking recv answered by one raw XTest click. All listen on
// loopback on a private Xvfb + openbox display; calls come one at a time with idle time between
// them, as on a desk, taking the receivers in turn.
#include "support/Desk.h"
#include "support/Process.h"
#include "support/RawXTest.h"
#include "support/ReceiverWindow.h"
#include "support/Rounds.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using bench::ReceiverWindow;
using Clock = std::chrono::steady_clock;

constexpr int AnrufeProRunde = 15;
// Idle time between two calls. It must outlast the anchor's xdotool: xdotool 3.20160805 sleeps
// its click delay (100 ms) after the last click even without --repeat, then restores the pointer,
// and its receiver takes the next datagram only once that has ended. With less idle time the
// anchor's figure holds the rest of the previous call's sleep. --idle-ms=N sets another.
auto Ruhe = std::chrono::milliseconds(300);

class Sender {
public:
    Sender() : socket_(socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Sender() { close(socket_); }
    void senden(int port, const std::string& text) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

private:
    int socket_;
};

// One call: the time from sending until the press arrives; nothing when no click came.
std::optional<double> anruf(Sender& sender, ReceiverWindow& ziel, int port, int nummer) {
    ziel.drain();
    const std::string text = "1#2#3#4#5#6#030" + std::to_string(1000000 + nummer) + "#x";
    const auto start = Clock::now();
    sender.senden(port, text);
    const auto press = ziel.next(ReceiverWindow::Kind::buttonPress, std::chrono::seconds(5));
    if (!press)
        return std::nullopt;
    ziel.next(ReceiverWindow::Kind::buttonRelease, std::chrono::seconds(5));
    return std::chrono::duration<double>(press->seen - start).count();
}

// Calls until the first click arrives: the listener is up once one does.
bool bereit(Sender& sender, ReceiverWindow& ziel, int port) {
    for (auto ende = Clock::now() + std::chrono::seconds(30); Clock::now() < ende;) {
        sender.senden(port, "1#2#3#4#5#6#0300#x");
        if (ziel.next(ReceiverWindow::Kind::buttonPress, std::chrono::milliseconds(500))) {
            ziel.next(ReceiverWindow::Kind::buttonRelease, std::chrono::seconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ziel.drain();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Options optionen = bench::takeOptions(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with("--idle-ms="))
            Ruhe = std::chrono::milliseconds(std::stoi(std::string(argv[i]).substr(10)));
    QCoreApplication app(argc, argv);
    bench::Results ergebnisse("call_click_driver", optionen.rounds);
    pid_t fernwerk = -1, anker = -1, skript = -1, boden = -1;
    const auto alleStoppen = [&] {
        for (pid_t* p : {&fernwerk, &anker, &skript, &boden})
            bench::stop(*p);
    };
    try {
        XSession session;
        setenv("DISPLAY", session.display().c_str(), 1);
        ReceiverWindow ziel(100, 100, 400, 300);
        bench::RawXTest().movePointer(900, 300); // at rest on the bare desktop
        QTemporaryDir daten;
        bench::Desk desk;
        desk.port = bench::freeUdpPort();
        desk.slot1 = {{QStringLiteral("Click"), QString::number(ziel.centreX()),
                       QString::number(ziel.centreY())}};
        desk.top = 520;
        bench::writeDesk(daten.path(), desk);
        // The click's window as a recording keeps it today: its application and kind, and the
        // point's place inside the window, which the replay checks against the window's origin.
        {
            QFile anwendungen(daten.filePath(QStringLiteral("Fernwerke/KlickAnwendungen.txt")));
            if (!anwendungen.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write KlickAnwendungen.txt");
            anwendungen.write(
                QStringLiteral("Fernwerk Klick-Anwendungen 3\n1\t%1\t%2\t%3\t\tnormal\t\t%4\t%5\n")
                    .arg(ziel.centreX())
                    .arg(ziel.centreY())
                    .arg(QString::fromLatin1(ReceiverWindow::Klasse))
                    .arg(ziel.centreX() - ziel.origin().first)
                    .arg(ziel.centreY() - ziel.origin().second)
                    .toUtf8());
        }
        const int ankerPort = bench::freeUdpPort();
        const int skriptPort = bench::freeUdpPort();
        const int bodenPort = bench::freeUdpPort();
        const std::string x = std::to_string(ziel.centreX()), y = std::to_string(ziel.centreY());

        fernwerk = bench::spawn(
            {FERNWERK_EXE}, {"XDG_DATA_HOME=" + daten.path().toStdString(), "QT_QPA_PLATFORM=xcb"},
            daten.filePath("fernwerk.log").toStdString());
        anker = bench::spawn({UDP_XDOTOOL_RECEIVER_EXE, std::to_string(ankerPort), x, y});
        skript =
            bench::spawn({"python3", UDP_XDOTOOL_RECEIVER_PY, std::to_string(skriptPort), x, y});
        boden = bench::spawn({UDP_XTEST_FLOOR_EXE, std::to_string(bodenPort), x, y});
        Sender sender;
        const struct {
            const char* figur;
            int port;
        } seiten[] = {{"Anruf_Klick/Fernwerk", desk.port},
                      {"Anruf_Klick/xdotool", ankerPort},
                      {"Anruf_Klick/xdotool_python", skriptPort},
                      {"Anruf_Klick/Boden", bodenPort}};
        for (const auto& s : seiten)
            if (!bereit(sender, ziel, s.port))
                throw std::runtime_error(std::string(s.figur) + ": no click came within 30 s");

        int nummer = 0;
        for (int runde = 0; runde < optionen.rounds; ++runde) {
            std::fprintf(stderr, "-- round %d of %d\n", runde + 1, optionen.rounds);
            for (const auto& s : seiten) {
                std::vector<double> zeiten;
                for (int i = 0; i < AnrufeProRunde; ++i) {
                    std::this_thread::sleep_for(Ruhe);
                    const auto t = anruf(sender, ziel, s.port, nummer++);
                    if (!t) {
                        ergebnisse.fail(s.figur, "a call brought no click within 5 s");
                        break;
                    }
                    zeiten.push_back(*t);
                }
                if (!zeiten.empty()) {
                    ergebnisse.add(s.figur, runde, bench::median(zeiten), "s");
                    std::fprintf(stderr, "%-24s median %.3f ms over %zu calls\n", s.figur,
                                 bench::median(zeiten) * 1000, zeiten.size());
                }
            }
        }
        alleStoppen();
    } catch (const std::exception& e) {
        alleStoppen();
        std::fprintf(stderr, "call_click_driver: %s\n", e.what());
        return 1;
    }
    return ergebnisse.finish(optionen.out) ? 0 : 1;
}
