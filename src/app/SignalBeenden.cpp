#include "app/SignalBeenden.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fernwerk {

#if defined(Q_OS_UNIX)

namespace {

constexpr int Signale[] = {SIGTERM, SIGHUP, SIGINT};

// What the handler may touch: the pipe's write end, one flag and the time of the first signal.
// Everything else happens on the window's thread once the notifier has seen the byte.
int schreibEnde = -1;
volatile sig_atomic_t angefordert = 0;
volatile sig_atomic_t ersteSekunde = 0;
struct sigaction vorher[std::size(Signale)];

// Seconds of the monotonic clock, which clock_gettime reads safely inside a signal handler.
sig_atomic_t sekunde() {
    struct timespec jetzt {};
    clock_gettime(CLOCK_MONOTONIC, &jetzt);
    return static_cast<sig_atomic_t>(jetzt.tv_sec);
}

extern "C" void aufSignal(int signal) {
    if (angefordert) {
        // A session that ends sends several signals back to back (systemd: SIGTERM, SIGCONT,
        // SIGHUP); they wait for the save the first one started. Only a save that hangs past
        // the limit is given up by the next signal.
        const int gesichertesErrno = errno;
        const bool frist = sekunde() - ersteSekunde < SignalBeenden::SicherungsFristSekunden;
        errno = gesichertesErrno;
        if (frist)
            return;
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        sigemptyset(&standard.sa_mask);
        sigaction(signal, &standard, nullptr);
        raise(signal); // delivered as soon as this handler returns
        return;
    }
    const int gesichertesErrno = errno;
    ersteSekunde = sekunde();
    angefordert = 1;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = write(schreibEnde, &byte, 1);
    errno = gesichertesErrno;
}

} // namespace

SignalBeenden::SignalBeenden(std::function<void()> sichern, QObject* parent)
    : QObject(parent), sichern_(std::move(sichern)) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("fernwerk: pipe2");
        return;
    }
    schreibEnde = pipe_[1];
    angefordert = 0;
    melder_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(melder_.get(), &QSocketNotifier::activated, this, &SignalBeenden::signalAngekommen);

    struct sigaction aktion {};
    aktion.sa_handler = aufSignal;
    sigemptyset(&aktion.sa_mask);
    for (int s : Signale)
        sigaddset(&aktion.sa_mask, s);
    aktion.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Signale); ++i)
        sigaction(Signale[i], &aktion, &vorher[i]);
}

SignalBeenden::~SignalBeenden() {
    if (pipe_[0] < 0)
        return;
    for (size_t i = 0; i < std::size(Signale); ++i)
        sigaction(Signale[i], &vorher[i], nullptr);
    melder_.reset();
    schreibEnde = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

void SignalBeenden::signalAngekommen() {
    char puffer[16];
    while (read(pipe_[0], puffer, sizeof puffer) > 0) {
    }
    melder_->setEnabled(false);

    int code = Gesichert;
    try {
        sichern_();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fernwerk: Beim Beenden nicht gespeichert: %s\n", e.what());
        code = NichtGesichert;
    }
    beenden(code);
}

#else

SignalBeenden::SignalBeenden(std::function<void()> sichern, QObject* parent)
    : QObject(parent), sichern_(std::move(sichern)) {}
SignalBeenden::~SignalBeenden() = default;
void SignalBeenden::signalAngekommen() {}

#endif

// The main loop ends as soon as control is back in it. When the signal arrived inside a loop
// that pumps events by itself (a replay wait, a click recording), control would come back only
// once that loop has finished, which may be never for a recording; events still being handled
// after the request show that, and the program ends from there without unwinding. What matters
// is on disk by then; a lock of the storage folder left behind is taken over at the next start.
void SignalBeenden::beenden(int code) {
    QCoreApplication::exit(code);
    QMetaObject::invokeMethod(
        this,
        [this, code] {
            if (vorDemEnde)
                vorDemEnde();
            std::fflush(nullptr);
            std::_Exit(code);
        },
        Qt::QueuedConnection);
}

} // namespace fernwerk
