// A window on the offscreen platform with the recording desktop and a recorder in place of the
// error box.
#pragma once

#include "fenster/TForm1.h"
#include "fenster/Tools.h"
#include "platform/fake/FakeDesktop.h"

#include <QStringList>
#include <QTest>

#include "support/QtDrucken.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

namespace fernwerk {

struct FensterFixture : ::testing::Test {
    FakeDesktop desktop;
    std::unique_ptr<TForm1> form;
    QStringList fehler;
    QStringList benachrichtigungen; // their texts

    void SetUp() override {
        form = std::make_unique<TForm1>(desktop);
        form->fehlerAnzeige = [this](const QString& text) { fehler << text; };
        form->benachrichtigung = [this](const QString&, const QString& text) {
            benachrichtigungen << text;
        };
    }
    void TearDown() override { form.reset(); }

    // The window shown and active, as a user finds it.
    ::testing::AssertionResult zeigen() {
        form->show();
        form->activateWindow();
        if (QTest::qWaitForWindowActive(form.get()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window did not become active";
    }
    // Puts the window, frame included, on top of the fake desktop's windows, as the desktop
    // would name it.
    void fensterAufDemDesktop() {
        const QRect f = form->frameGeometry();
        desktop.fensterStapel.push_back(
            {FensterInfo{form->winId(), "fernwerk", {}, form->windowTitle(), 0}, f.x(), f.y(),
             f.width(), f.height()});
    }
    // Mouse and keyboard as the user works them: delivered through the window, which passes
    // each event to the widget under the pointer or with the focus.
    void klicken(const QWidget* w, std::optional<QPoint> p = {}) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(form.get(), p.value_or(w->rect().center())));
    }
    void doppelklicken(const QWidget* w, QPoint p) {
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, w->mapTo(form.get(), p));
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(form->windowHandle(), k, m);
        QCoreApplication::processEvents(); // an item delegate commits on a queued call
    }
    // Where a check box is ticked by the mouse: on its indicator.
    static QPoint kaestchen(const QWidget* box) { return QPoint(5, box->height() / 2); }

    // The log's lines without their time stamps.
    QStringList logZeilen() const {
        QStringList zeilen;
        for (const QString& z : form->logText().split(u'\n', Qt::SkipEmptyParts))
            zeilen << z.mid(z.indexOf(QStringLiteral(">: ")) + 3);
        return zeilen;
    }
    // Appends step rows to a slot's table: Befehl, X, Y; nullptr leaves a cell unset.
    void schritte(int slot, std::initializer_list<std::array<const char*, 3>> zeilen) {
        WhatsappSlot& s = form->whatsapp[slot - 1];
        for (const auto& z : zeilen) {
            const ZeilenHandle h = s.tabelle->anhaengen();
            for (int i = 0; i < 3; ++i)
                if (z[i])
                    s.tabelle->setzeZelle(h, i, QString::fromUtf8(z[i]));
        }
    }
    static QStringList spalte(Tabelle* t, int s) {
        QStringList l;
        for (int i = 0; i < t->anzahlZeilen(); ++i) {
            const Zelle z = t->zelle(t->zeile(i), s);
            l << (z ? *z : QStringLiteral("<unset>"));
        }
        return l;
    }
};

} // namespace fernwerk
