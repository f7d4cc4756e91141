// Runs a target application natively on the test's Wayland session for one test: the GTK 4
// target (fernwerk_gtk_target) or the Qt 6 one (fernwerk_target on Qt's wayland platform). Both
// report what reaches them one line at a time (see their own descriptions); this reads the
// reports with deadlines. Stopped when the object goes.
#pragma once

#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

class WaylandZiel {
public:
    enum class Art { Gtk, Qt };

    explicit WaylandZiel(Art art);
    ~WaylandZiel();
    WaylandZiel(const WaylandZiel&) = delete;
    WaylandZiel& operator=(const WaylandZiel&) = delete;

    // Starts the target and waits until its field has the keyboard focus. Empty on success, else
    // what went wrong. anwendung is the application id (the Qt target's desktop file name),
    // titel the window's title; both have defaults of the target's own.
    QString start(const QString& anwendung = {}, const QString& titel = {});
    Art art() const { return art_; }
    qint64 pid() const { return process_.processId(); }
    QString name() const {
        return art_ == Art::Gtk ? QStringLiteral("GTK 4") : QStringLiteral("Qt 6");
    }

    std::optional<QString> befehl(const QString& zeile, const QString& antwort);
    std::optional<QString> next(const std::function<bool(const QString&)>& condition,
                                int timeoutMs = 10000);
    std::optional<QString> next(const QString& line, int timeoutMs = 10000);
    bool clear();
    // The field's text as last reported, after taking in the reports that have arrived by now.
    QString text();
    // The first text report, after those taken, that holds at least `laenge` characters.
    std::optional<QString> textMitLaenge(qsizetype laenge, int timeoutMs = 10000);
    // The clipboard's text as this client reads it; it must have the keyboard focus.
    std::optional<QString> zwischenablage();
    QString reports() const { return lines_.join(u'\n'); }

private:
    Art art_;
    QProcess process_;
    QStringList lines_;
    qsizetype taken_ = 0;
};
