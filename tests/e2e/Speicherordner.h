// The program's storage folder as a test prepares and inspects it: a temporary folder standing
// for XDG_DATA_HOME, settings files written by hand, table files, and snapshots of every file.
#pragma once

#include "model/Tabelle.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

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

} // namespace e2e
