#include "FernwerkProzess.h"

#include "XFenster.h"

#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>

FernwerkProzess::FernwerkProzess(const QString& datenOrdner) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("XDG_DATA_HOME"), datenOrdner);
    // The test's X server is the session, also when the tests run inside a Wayland desktop.
    umgebung.remove(QStringLiteral("WAYLAND_DISPLAY"));
    umgebung.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    prozess_.setProcessEnvironment(umgebung);
    prozess_.setProgram(QStringLiteral(FERNWERK_PATH));
    prozess_.setStandardOutputFile(QProcess::nullDevice());
}

// Ended as a session ends it, so that the program lets go of what it holds on the display: a
// key it is holding at that moment would otherwise stay down in the X server and repeat into
// the next test's windows.
FernwerkProzess::~FernwerkProzess() {
    if (!laeuft())
        return;
    signal(SIGTERM);
    if (!prozess_.waitForFinished(WarteMs)) {
        prozess_.kill();
        prozess_.waitForFinished(WarteMs);
    }
}

void FernwerkProzess::umgebung(const QString& name, const QString& wert) {
    QProcessEnvironment u = prozess_.processEnvironment();
    if (wert.isNull())
        u.remove(name);
    else
        u.insert(name, wert);
    prozess_.setProcessEnvironment(u);
}

// Dropped from the bounding set, the capabilities are gone for the program the child executes,
// root or not; without the power to drop them (not root) there is nothing to drop.
void FernwerkProzess::ohneRootDateirechte() {
    prozess_.setChildProcessModifier([] {
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    });
}

QString FernwerkProzess::starten() {
    prozess_.start();
    if (!prozess_.waitForStarted(WarteMs))
        return QStringLiteral("cannot start fernwerk: ") + prozess_.errorString();
    return {};
}

unsigned long
FernwerkProzess::warteAufFenster(XFenster& x, const std::function<bool(unsigned long)>& bedingung) {
    unsigned long gefunden = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (unsigned long w : x.fensterVon(pid()))
                if (x.sichtbar(w) && bedingung(w))
                    gefunden = w;
            return gefunden != 0 || !laeuft();
        },
        WarteMs);
    return gefunden;
}

unsigned long FernwerkProzess::warteAufHauptfenster(XFenster& x) {
    return warteAufFenster(x, [&](unsigned long w) { return x.gehoertZu(w) == 0; });
}

std::optional<int> FernwerkProzess::warteAufEnde() {
    if (!QTest::qWaitFor([&] { return !laeuft(); }, WarteMs) ||
        prozess_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return prozess_.exitCode();
}

std::optional<int> FernwerkProzess::warteAufSignalEnde() {
    if (!QTest::qWaitFor([&] { return !laeuft(); }, WarteMs) ||
        prozess_.exitStatus() != QProcess::CrashExit)
        return std::nullopt;
    return prozess_.exitCode(); // the signal's number for a program a signal ended
}

void FernwerkProzess::signal(int nummer) {
    if (laeuft())
        ::kill(static_cast<pid_t>(pid()), nummer);
}

QString FernwerkProzess::fehlerAusgabe() {
    stderr_ += prozess_.readAllStandardError();
    return QString::fromUtf8(stderr_);
}
