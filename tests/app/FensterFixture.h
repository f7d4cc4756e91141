// A window on the offscreen platform with the recording desktop and a recorder in place of the
// error box.
#pragma once

#include "app/TForm1.h"
#include "app/Tools.h"
#include "platform/fake/FakeDesktop.h"

#include <QStringList>

#include "support/QtDrucken.h"

#include <gtest/gtest.h>

#include <memory>

namespace fernwerk {

struct FensterFixture : ::testing::Test {
    FakeDesktop desktop;
    std::unique_ptr<TForm1> form;
    QStringList fehler;

    void SetUp() override {
        form = std::make_unique<TForm1>(desktop);
        form->fehlerAnzeige = [this](const QString& text) { fehler << text; };
    }
    void TearDown() override { form.reset(); }

    // The log's lines without their time stamps.
    QStringList logZeilen() const {
        QStringList zeilen;
        for (const QString& z : form->logText().split(u'\n', Qt::SkipEmptyParts))
            zeilen << z.mid(z.indexOf(QStringLiteral(">: ")) + 3);
        return zeilen;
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
