// A target application for one test: the process of fernwerk_target or its GTK 4 counterpart,
// and the lines it reports one at a time (see their own descriptions) read with deadlines. The
// X11 and the Wayland target fixtures share it; the process is killed when the object goes.
#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

class TargetReports {
public:
    TargetReports();
    ~TargetReports();
    TargetReports(const TargetReports&) = delete;
    TargetReports& operator=(const TargetReports&) = delete;

    qint64 pid() const { return process_.processId(); }

    // The next reported line, after those already taken, that meets the condition; lines before
    // it are passed over. Nothing when none arrives before the deadline or the target ends.
    std::optional<QString> next(const std::function<bool(const QString&)>& condition,
                                int timeoutMs = 10000);
    std::optional<QString> next(const QString& line, int timeoutMs = 10000);
    // Sends a command line and waits for its answer: the first reported line that begins with
    // `answer`. Nothing when none arrives in time.
    std::optional<QString> command(const QString& line, const QString& answer);
    // Empties the field; false when the target did not confirm it.
    bool clear();
    // The field's text as last reported, after taking in the reports that have arrived by now.
    QString text();
    // The first text report, after those taken, that holds at least `length` characters.
    std::optional<QString> textOfLength(qsizetype length, int timeoutMs = 10000);
    // The clipboard's text as the target reads it; on Wayland it must have the keyboard focus.
    std::optional<QString> clipboard();
    // Whether the last activation report says the window is active.
    bool active() const;
    // Every line reported so far, for failure messages.
    QString reports() const { return lines_.join(u'\n'); }

protected:
    static constexpr int StartTimeoutMs = 30000;

    // Starts the program, with the application name and the window title where they are given,
    // and waits for its "window" report. Empty on success, else what went wrong; *window is the
    // rest of that report. Drawn at its natural size also where the test scales its own windows,
    // so that the positions it reports are the screen's.
    QString launch(const QString& program, const QString& name, const QString& title,
                   QProcessEnvironment environment, QString* window);
    // Leaves every report that has arrived so far behind: next() looks only at later ones.
    void takeAll() { taken_ = lines_.size(); }
    const QStringList& lines() const { return lines_; }

private:
    QProcess process_;
    QStringList lines_;
    qsizetype taken_ = 0;
};
