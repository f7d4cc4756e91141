// Runs a target application natively on the test's Wayland session for one test: the GTK 4
// target (fernwerk_gtk_target) or the Qt 6 one (fernwerk_target on Qt's wayland platform). Both
// report what reaches them one line at a time. Stopped when the object goes.
#pragma once

#include "TargetReports.h"

class WaylandTargetApp : public TargetReports {
public:
    enum class Kind { Gtk, Qt };

    explicit WaylandTargetApp(Kind kind) : kind_(kind) {}

    // Starts the target and waits until its field has the keyboard focus. Empty on success, else
    // what went wrong. appId is the application id (the Qt target's desktop file name), title the
    // window's title; both have defaults of the target's own.
    QString start(const QString& appId = {}, const QString& title = {});
    Kind kind() const { return kind_; }
    QString name() const {
        return kind_ == Kind::Gtk ? QStringLiteral("GTK 4") : QStringLiteral("Qt 6");
    }

private:
    Kind kind_;
};
