// A temporary folder with one settings file path, and byte-level access to that file.
#pragma once

#include "storage/IniDatei.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives each test a fresh folder, and moves whole files in and out as raw bytes, so that tests can
// compare exactly what a save left.
class IniFixture : public ::testing::Test {
protected:
    QTemporaryDir ordner;
    // Built from ordner, so it must stay declared after it.
    QString pfad = ordner.filePath("Einstellungen.ini");

    void legeAn(const QByteArray& inhalt) const {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(inhalt), inhalt.size());
    }
    QByteArray inhalt() const {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }
    fernwerk::IniDatei ladeMit(const QByteArray& bytes) const {
        legeAn(bytes);
        return fernwerk::IniDatei::laden(pfad);
    }
};
