/*
 * Builds the storage folder's files from values a test gives and reads them back for comparison.
 * Settings travel as a flat list of entries that setze edits and schreibeEinstellungen groups into
 * an INI text written by hand, while the table files go through the program's own Tabelle and
 * SaveToFile. Reading back is independent of the program too: dateien takes raw bytes and
 * einstellungen splits lines itself. The call variant adds a port, chosen once at construction, to
 * a small base set of settings.
 */
#include "Speicherordner.h"

#include "storage/TabellenDatei.h"
#include "support/FreierPort.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace e2e {

// The write methods below build these same names themselves, so a renamed file has to change in
// both places.
const QStringList Speicherordner::TabellenDateien = {
    "TabelleSperrliste.txt", "TabelleWA1.txt", "TabelleWA2.txt", "TabelleWA3.txt",
    "TabelleWA4.txt",        "TabelleWA5.txt", "TabelleWA6.txt"};

// Replaces the value of the first entry with this section and key and keeps its position; a new
// key goes to the end of the list, even when its section began earlier.
void setze(IniEintraege& eintraege, const QString& abschnitt, const QString& schluessel,
           const QString& wert) {
    for (IniEintrag& e : eintraege)
        if (e.abschnitt == abschnitt && e.schluessel == schluessel) {
            e.wert = wert;
            return;
        }
    eintraege.push_back({abschnitt, schluessel, wert});
}

// Values that differ from both the window's design values and the defaults of a missing key,
// so that a value that was not restored or not saved shows.
IniEintraege vollstaendigeEinstellungen() {
    IniEintraege e;
    // Appends the check box's key and, directly behind it, its caption key; an empty caption
    // leaves that key out, as for Check_Automatik.
    const auto box = [&](const QString& name, const char* wert, const QString& caption) {
        e.push_back({"Checkboxen", name, wert});
        if (!caption.isEmpty())
            e.push_back({"Checkboxen", name + "Caption", caption});
    };
    box("Check_Automatik", "1", {});
    // A mixed pattern, so that two slots swapped or shifted by one give a different result for at
    // least some of the boxes.
    const char* aktiv[6] = {"1", "0", "1", "0", "0", "1"};
    for (int n = 1; n <= 6; ++n)
        box(QStringLiteral("Check_WA%1Aktiv").arg(n), aktiv[n - 1], "Aktiv");
    box("Check_RufnummernSperren", "1", "Rufnummern Sperren");
    box("Check_PortAktiv", "0", "Port Aktiv");
    box("Check_VorneAnstellen", "1", "Voranstellen");
    box("Check_DebugNachrichten", "1", "Debug Nachrichten");
    e.push_back({"Editfelder", "EditSpin_WarteZeit1", "250"});
    e.push_back({"Editfelder", "cxSpinEdit1", "9123"});
    e.push_back({"Editfelder", "EditText_RufnummernPrafix", "+49"});
    e.push_back({"Editfelder", "EditSpinKeyDownKeyUpDelay", "20"});
    e.push_back({"Editfelder", "EditSpinKey2KeyDelay", "35"});
    e.push_back({"Hauptfenster", "Height", "500"});
    e.push_back({"Hauptfenster", "Top", "150"});
    e.push_back({"Hauptfenster", "Left", "200"});
    return e;
}

Speicherordner::Speicherordner(bool anlegen) {
    if (anlegen)
        QDir().mkpath(pfad());
}

QString Speicherordner::pfad(const QString& datei) const {
    // With no file name the result is the folder itself, ending in a slash.
    return basis_.path() + QStringLiteral("/Fernwerke/") + datei;
}

// Sections come out in the order of their first entry, and entries of one section are gathered
// even when the list scatters them: A/x, B/y, A/z becomes [A] with x and z, then [B] with y.
void Speicherordner::schreibeEinstellungen(const IniEintraege& eintraege) const {
    QStringList abschnitte;
    for (const IniEintrag& e : eintraege)
        if (!abschnitte.contains(e.abschnitt))
            abschnitte.append(e.abschnitt);
    QByteArray text;
    for (const QString& abschnitt : abschnitte) {
        // The blank line separates sections, so none stands before the first.
        if (!text.isEmpty())
            text += "\r\n";
        text += "[" + abschnitt.toUtf8() + "]\r\n";
        for (const IniEintrag& e : eintraege)
            if (e.abschnitt == abschnitt)
                text += e.schluessel.toUtf8() + "=" + e.wert.toUtf8() + "\r\n";
    }
    QFile datei(pfad(QStringLiteral("Einstellungen.ini")));
    // A short write counts as a failure as well, so a test does not start on a truncated file.
    if (!datei.open(QIODevice::WriteOnly) || datei.write(text) != text.size())
        throw std::runtime_error("cannot write the settings file");
}

// Each step becomes one row, its cells in the column order Befehl, X, Y; an empty optional is
// handed on as it is and not turned into an empty text. The slot number goes into the table name,
// the column names and the file name alike.
void Speicherordner::schreibeSchritte(int slot, const std::vector<Schritt>& schritte) const {
    const QString name = QStringLiteral("Tabelle_WA%1").arg(slot);
    fernwerk::Tabelle tabelle(name, {name + "_Befehl", name + "_X", name + "_Y"},
                              {"Befehl", "X:", "Y:"});
    std::vector<fernwerk::TabellenZeile> zeilen;
    for (const Schritt& s : schritte)
        zeilen.push_back({s, {}});
    tabelle.ersetzeZeilen(std::move(zeilen));
    fernwerk::SaveToFile(tabelle, pfad(QStringLiteral("TabelleWA%1.txt").arg(slot)));
}

void Speicherordner::schreibeSperrliste(const QStringList& nummern) const {
    fernwerk::Tabelle tabelle("Tabelle_Sperrliste", {"Tabelle_SperrlisteTelefonnummer"},
                              {"Telefonnummer"});
    std::vector<fernwerk::TabellenZeile> zeilen;
    for (const QString& n : nummern)
        zeilen.push_back({{n}, {}});
    tabelle.ersetzeZeilen(std::move(zeilen));
    fernwerk::SaveToFile(tabelle, pfad(QStringLiteral("TabelleSperrliste.txt")));
}

QMap<QString, QByteArray> Speicherordner::dateien() const {
    QMap<QString, QByteArray> inhalt;
    // Hidden files are listed too, so a leftover under a dotted name shows up in a comparison of
    // two snapshots.
    for (const QString& name : QDir(pfad()).entryList(QDir::Files | QDir::Hidden)) {
        QFile datei(pfad(name));
        // A file that cannot be opened keeps its entry with "?" as content instead of vanishing
        // from the snapshot.
        inhalt[name] = datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray("?");
    }
    return inhalt;
}

// A missing or unreadable file gives an empty map. When a key occurs twice in a section, the later
// line wins.
QMap<QString, QString> Speicherordner::einstellungen() const {
    QMap<QString, QString> werte;
    QFile datei(pfad(QStringLiteral("Einstellungen.ini")));
    if (!datei.open(QIODevice::ReadOnly))
        return werte;
    QString abschnitt;
    for (const QByteArray& roh : datei.readAll().split('\n')) {
        // Splitting at LF leaves the CR on each line; trimming takes it off, together with any
        // blanks at the ends of a value.
        const QString zeile = QString::fromUtf8(roh).trimmed();
        if (zeile.startsWith(u'[') && zeile.endsWith(u']'))
            abschnitt = zeile.mid(1, zeile.size() - 2);
        else if (const qsizetype gleich = zeile.indexOf(u'='); gleich > 0)
            werte.insert(abschnitt + u'/' + zeile.left(gleich), zeile.mid(gleich + 1));
    }
    return werte;
}

AnrufSpeicherordner::AnrufSpeicherordner() : port_(freierPort()) {}

void AnrufSpeicherordner::schreibeAnrufEinstellungen(int oben, const IniEintraege& mehr) const {
    IniEintraege e = {{"Checkboxen", "Check_Automatik", "1"},
                      {"Checkboxen", "Check_PortAktiv", "1"},
                      {"Editfelder", "cxSpinEdit1", QString::number(port_)},
                      {"Hauptfenster", "Top", QString::number(oben)},
                      {"Hauptfenster", "Left", "0"}};
    // Applied after the base settings so that a key in mehr overrides them: Check_PortAktiv "0"
    // replaces the "1" above.
    for (const IniEintrag& m : mehr)
        setze(e, m.abschnitt, m.schluessel, m.wert);
    schreibeEinstellungen(e);
}

} // namespace e2e
