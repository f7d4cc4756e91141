// The test's view of the desktop's windows, asked from the Fernwerk shell extension (the test
// executable is one of the programs the session lets ask it).
#pragma once

#include <QList>
#include <QString>

#include <optional>

class GnomeFenster {
public:
    struct Fenster {
        quint64 id = 0;
        QString anwendung; // WM_CLASS, or a Wayland client's app id
        QString titel;
        qint64 pid = 0;
        QString art; // "normal", "dialog", "popup"
        int x = 0, y = 0, breite = 0, hoehe = 0;
        bool minimiert = false;
        bool enthaelt(int px, int py) const {
            return px >= x && py >= y && px < x + breite && py < y + hoehe;
        }
    };

    // Every window, topmost first; nothing when the extension does not answer.
    std::optional<QList<Fenster>> alle(QString* fehler = nullptr);
    // The process's shown normal window (its lowest, when it has several), waiting for it;
    // nothing when none comes in time.
    std::optional<Fenster> warteAufFensterVon(qint64 pid, int timeoutMs = 30000);
    std::optional<Fenster> fokus(QString* fehler = nullptr);
    std::optional<Fenster> anPunkt(int x, int y, QString* fehler = nullptr);
    bool aktivieren(quint64 id);
};
