// Runs the target application (fernwerk_target, a window with a text field that reports what it
// receives) on the test's X display for one test. Stopped when the object goes.
#pragma once

#include "TargetReports.h"

class XTestClient;

class TargetApp : public TargetReports {
public:
    // Starts the target and waits until its window is managed, active and its field has the
    // keyboard focus. Empty on success, else what went wrong. The window's WM_CLASS class is
    // windowClass, "fernwerk_target" when empty; its title `title`, windowClass + " – Fenster"
    // when empty.
    QString start(XTestClient& x, const QString& windowClass = {}, const QString& title = {});
    unsigned long window() const { return window_; }

private:
    unsigned long window_ = 0;
};
