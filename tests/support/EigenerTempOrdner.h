// A temporary folder of the test's own for as long as the object lives: what the program keeps
// there (locks, copies of files being written) is seen by this test alone and can be counted.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

class EigenerTempOrdner {
public:
    EigenerTempOrdner() : alt_(qgetenv("TMPDIR")), hatteAlt_(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", ordner_.path().toLocal8Bit());
    }
    ~EigenerTempOrdner() {
        if (hatteAlt_)
            qputenv("TMPDIR", alt_);
        else
            qunsetenv("TMPDIR");
    }
    EigenerTempOrdner(const EigenerTempOrdner&) = delete;
    EigenerTempOrdner& operator=(const EigenerTempOrdner&) = delete;

    QString pfad() const { return ordner_.path(); }
    QStringList dateien() const {
        return QDir(ordner_.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private:
    QTemporaryDir ordner_; // made before TMPDIR points into it
    QByteArray alt_;
    bool hatteAlt_;
};
