// The real window on the test's X display with the X11 backend, its stop hotkey and deactivation
// handler hooked up as the startup does, beside the target application. Each test begins with
// the window in front and a recorder in place of the error box.
#pragma once

#include "Ablauf.h"
#include "fenster/TForm1.h"
#include "platform/x11/X11Desktop.h"
#include "support/TargetApp.h"
#include "support/XTestClient.h"

#include <QPoint>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace fernwerk {

struct FensterX11Fixture : ::testing::Test {
    XTestClient x;
    X11Desktop desktop;
    std::unique_ptr<TForm1> form;
    TargetApp target;
    QStringList fehler;
    QStringList benachrichtigungen; // their texts
    // Per slot, how many Click handlers have returned: counted by a connection made after the
    // window's own, so it runs once the handler is done.
    std::array<int, 6> clickZurueck{};

    void SetUp() override;
    void TearDown() override;

    // The widget's centre in screen coordinates, from where the X server has the window.
    QPoint mitte(const QWidget* w);
    // A point of the widget, in its own coordinates, in screen coordinates.
    QPoint punkt(const QWidget* w, QPoint lokal);
    // Sets the slot's rows: Befehl, X, Y; missing cells stay unset.
    static void setzen(const WhatsappSlot& s, std::initializer_list<QStringList> zeilen);
    // The log's last line without its time stamp.
    QString letzteZeile() const;
    // Brings the window to the front and waits until the window manager and Qt agree on it.
    ::testing::AssertionResult nachVorn();
    // Waits until the window is the active one.
    ::testing::AssertionResult istVorn();
    // Runs the steps and waits until they are done and then the end condition holds. A recording
    // that is still running at the steps' deadline is ended, so the test fails instead of hanging.
    ::testing::AssertionResult ablaufen(Ablauf& ablauf, const std::function<bool()>& ende);
    Ablauf neuerAblauf();

    // Befehl, X and Y of a row; "<unset>" for a cell without a value.
    QStringList zeile(const WhatsappSlot& s, int position) const;
    static QStringList clickZeile(QPoint p);
    // Every cell of the six step tables.
    static QStringList alleZellen(const TForm1& f);

    // A point in the target's text field; set by automatikInsZiel.
    QPoint feld;
    // Automatik on with slot 1 active, and feld set, for tests that replay into the target.
    void automatikInsZiel();
};

} // namespace fernwerk
