// Runs the real fernwerk executable for one test on the test's X display, with its storage under
// a folder of the test's own, and finds its windows through the X server. A program still
// running when the object goes is ended by SIGTERM, and killed if it does not end.
#pragma once

#include <QProcess>
#include <QString>

#include <functional>
#include <optional>

class XFenster;

class FernwerkProzess {
public:
    static constexpr int WarteMs = 30000;

    // datenOrdner becomes XDG_DATA_HOME, the folder the storage folder lives in.
    explicit FernwerkProzess(const QString& datenOrdner);
    ~FernwerkProzess();
    FernwerkProzess(const FernwerkProzess&) = delete;
    FernwerkProzess& operator=(const FernwerkProzess&) = delete;

    // Sets (or with a null value removes) a variable of the program's environment; before
    // starten().
    void umgebung(const QString& name, const QString& wert);

    // The program runs without the powers that let root ignore file permissions, so that a
    // read-only folder is read-only for it too. Call before starten().
    void ohneRootDateirechte();

    // Empty once the process runs, else why it does not.
    QString starten();
    qint64 pid() const { return prozess_.processId(); }
    bool laeuft() const { return prozess_.state() != QProcess::NotRunning; }

    // The first shown top-level window of the program that meets the condition; 0 when none
    // comes in time or the program ends first.
    unsigned long warteAufFenster(XFenster& x, const std::function<bool(unsigned long)>& bedingung);
    // The main window: shown, and no dialog of another window.
    unsigned long warteAufHauptfenster(XFenster& x);

    // The exit code once the program has ended by itself; nothing when it crashed or still runs
    // after the deadline.
    std::optional<int> warteAufEnde();
    // The signal that ended the program; nothing when it ended by itself or still runs after the
    // deadline.
    std::optional<int> warteAufSignalEnde();

    // Sends the signal to the program (SIGKILL ends it as a crash would).
    void signal(int nummer);
    // Everything the program wrote to stderr so far, for failure messages.
    QString fehlerAusgabe();

private:
    QProcess prozess_;
    QByteArray stderr_;
};
