// A window whose storage folder lies in a temporary folder of its own.
#pragma once

#include "FensterFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace fernwerk {

struct SpeicherFixture : FensterFixture {
    QTemporaryDir daten;
    QString ordner; // the storage folder, with its trailing separator

    void SetUp() override {
        FensterFixture::SetUp();
        desktop.datenOrdner = daten.path();
        ordner = daten.path() + "/Fernwerke/";
    }
    void schreiben(const QString& name, const QByteArray& inhalt) {
        QDir().mkpath(ordner);
        QFile f(ordner + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QByteArray lesen(const QString& name) const {
        QFile f(ordner + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    std::map<QString, QByteArray> alleDateien() const {
        std::map<QString, QByteArray> d;
        for (const QString& n : QDir(ordner).entryList(QDir::Files))
            d[n] = lesen(n);
        return d;
    }
};

} // namespace fernwerk
