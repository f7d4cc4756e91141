// Runs the target application (fernwerk_target, a window with a text field that reports what it
// receives) for one test, and reads its reports with deadlines. Stopped when the object goes.
#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

class XTestClient;

class TargetApp {
public:
    TargetApp();
    ~TargetApp();

    // Starts the target and waits until its window is managed, active and its field has the
    // keyboard focus. Empty on success, else what went wrong. The window's WM_CLASS class is
    // klasse, "fernwerk_target" when empty; its title titel, klasse + " – Fenster" when empty.
    QString start(XTestClient& x, const QString& klasse = {}, const QString& titel = {});
    // Sends a command line (see the target's own description) and waits for its answer: the
    // first reported line that begins with `antwort`. Nothing when none arrives in time.
    std::optional<QString> befehl(const QString& zeile, const QString& antwort);
    unsigned long window() const { return window_; }

    // The next reported line, after those already taken, that meets the condition; lines before
    // it are passed over. Nothing when none arrives before the deadline.
    std::optional<QString> next(const std::function<bool(const QString&)>& condition,
                                int timeoutMs = 10000);
    std::optional<QString> next(const QString& line, int timeoutMs = 10000);
    // Empties the field; false when the target did not confirm it.
    bool clear();
    // The field's text as last reported, after taking in the reports that have arrived by now.
    QString text();
    // Whether the last activation report says the window is active.
    bool active() const;
    // Every line reported so far, for failure messages.
    QString reports() const { return lines_.join(u'\n'); }

private:
    QProcess process_;
    QStringList lines_;
    qsizetype taken_ = 0;
    unsigned long window_ = 0;
};
