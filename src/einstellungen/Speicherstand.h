// What the program keeps between runs and how: the settings file, the seven tables and the click
// record in the storage folder. Restores as far as it gets, writes back only what it restored,
// keeps the settings file's encoding, sets aside files it cannot read. The window only names its
// controls and their values.
#pragma once

#include "model/KlickAnwendungen.h"
#include "model/SchrittTabelle.h"
#include "model/SlotAnzahl.h"
#include "model/Tabelle.h"
#include "storage/IniDatei.h"

#include <QMap>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace fernwerk {

// A control as the settings file keeps it, under its name.
struct Einstellungsfeld {
    enum class Art { Schalter, Zahl, Port, Text };
    QString name;
    Art art = Art::Schalter;
    std::function<QVariant()> lesen;
    std::function<void(const QVariant&)> setzen;
    // A switch whose caption the file keeps beside it; none for the others.
    std::function<QString()> beschriftung;
};

// The window as its settings and tables see it.
struct Speicherbindung {
    std::vector<Einstellungsfeld> felder; // in the window's creation order
    // Bringing the messenger forward: its own key, on where the file does not say otherwise.
    Einstellungsfeld vorholen;
    std::function<QRect()> lage; // left, top and height are kept
    std::function<void(int)> hoeheSetzen, obenSetzen, linksSetzen;
    std::array<Tabelle*, SlotAnzahl + 1> tabellen{}; // the block list, then the slots
    std::array<SchrittTabelle, SlotAnzahl> schritte{};
    KlickAnwendungen* klickAnwendungen = nullptr;
    // Rows of running recordings that have no point yet: not saved.
    std::function<std::vector<ZeilenHandle>()> zeilenOhnePunkt;
    std::function<void(const QString&)> log;
};

class Speicherstand {
public:
    explicit Speicherstand(Speicherbindung bindung);

    // The storage folder in the application-data folder; an error where that folder is unknown.
    static QString Ordner(const QString& anwendungsDaten);

    // The folder is asked for once the restore has begun: without one it has reached nothing.
    void laden(const std::function<QString()>& ordner);
    void speichern(const QString& ordner);

    // After a restore that stopped early: the controls it did not reach keep their values of now
    // and are written once the user changes them; the log names the tables it did not load (by
    // their titles), which the window locks. None after a complete restore.
    std::optional<std::array<bool, SlotAnzahl + 1>>
    abbruchFesthalten(const std::array<QString, SlotAnzahl + 1>& titel);

private:
    void einstellungenSchreiben(const QString& iniPfad);
    void tabelleSpeichern(size_t index, const QString& pfad);
    void klickAnwendungenLaden(const QString& ordner);
    void klickAnwendungenSpeichern(const QString& ordner);

    Speicherbindung b_;
    // What the last restore reached; a save writes back only that unless it completed.
    struct Wiederhergestellt {
        bool vollstaendig = false;
        QSet<QString> steuerelemente;
        bool geometrie = false;
        std::array<bool, SlotAnzahl + 1> tabellen{};
        QString datei; // the file being read, or last read
        // After a restore that stopped early: the controls it did not reach, with their values
        // at that moment.
        QMap<QString, QVariant> beimAbbruch;
    } wiederhergestellt_;
    // The settings file as the start found it: its encoding, kept for every save of this run,
    // and whether it could not be read at all (then no save touches it).
    std::optional<IniDatei::Kodierung> iniKodierung_;
    bool iniUnlesbar_ = false;
    // The click applications' file could not be read nor set aside: no save touches it.
    bool klickAnwendungenLassen_ = false;
    // The start said that the file is missing: the saves write it, even without an entry.
    bool klickAnwendungenFehltGemeldet_ = false;
};

} // namespace fernwerk
