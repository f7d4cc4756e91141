// The real program's storage folder as an end-to-end test prepares and inspects it, on X11 and on
// GNOME Wayland: a temporary folder standing for XDG_DATA_HOME, settings files written by hand,
// table files, snapshots of every file; and for tests that send calls, a free port to take them at.
#pragma once

#include "model/Tabelle.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace e2e {

// One settings key: section, key, value.
struct IniEintrag {
    QString abschnitt, schluessel, wert;
};
using IniEintraege = std::vector<IniEintrag>;

// The value of the key, replaced or added.
void setze(IniEintraege& eintraege, const QString& abschnitt, const QString& schluessel,
           const QString& wert);

// A settings file the way the program leaves it: every key in its section, each check box but
// Check_Automatik followed by its caption key, lines ending in CR LF.
IniEintraege vollstaendigeEinstellungen();

using Schritt = std::vector<std::optional<QString>>; // Befehl, X, Y

class Speicherordner {
public:
    // With anlegen false the storage folder is left for the program to create.
    explicit Speicherordner(bool anlegen = true);

    bool gueltig() const { return basis_.isValid(); }
    // The folder given to the program as XDG_DATA_HOME.
    QString datenOrdner() const { return basis_.path(); }
    // The folder the program stores in, with a file name appended.
    QString pfad(const QString& datei = {}) const;

    // Files in section order, keys in the order given.
    void schreibeEinstellungen(const IniEintraege& eintraege) const;
    void schreibeSchritte(int slot, const std::vector<Schritt>& schritte) const;
    void schreibeSperrliste(const QStringList& nummern) const;

    // Every file of the storage folder by name, with its bytes.
    QMap<QString, QByteArray> dateien() const;
    // The settings file's key lines, read plainly: "Section/Key" -> value.
    QMap<QString, QString> einstellungen() const;

    static const QStringList TabellenDateien;

private:
    QTemporaryDir basis_;
};

// A storage folder for a program that takes calls, with a UDP port that was free over IPv4 and,
// where the system has it, IPv6 a moment ago.
class AnrufSpeicherordner : public Speicherordner {
public:
    AnrufSpeicherordner();

    bool gueltig() const { return Speicherordner::gueltig() && port_ != 0; }
    quint16 port() const { return port_; }

    // The settings every call test starts from: "Automatik" and "Port Aktiv" ticked, the port,
    // the main window at the screen's left edge and `oben` pixels down. The keys of `mehr`
    // replace or add to those; keys left out take the program's defaults.
    void schreibeAnrufEinstellungen(int oben, const IniEintraege& mehr = {}) const;

private:
    quint16 port_;
};

} // namespace e2e
