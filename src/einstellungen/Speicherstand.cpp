#include "einstellungen/Speicherstand.h"

#include "intake/PortFeld.h"
#include "model/Zellen.h"
#include "storage/KlickAnwendungen.h"
#include "storage/TabellenDatei.h"
#include "storage/Zwischenkopie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace fernwerk {

namespace {

const QString Checkboxen = QStringLiteral("Checkboxen");
const QString Editfelder = QStringLiteral("Editfelder");
const QString Hauptfenster = QStringLiteral("Hauptfenster");

const QString KlickAnwendungenDatei = QStringLiteral("KlickAnwendungen.txt");

const char* const TabellenDateien[SlotAnzahl + 1] = {
    "TabelleSperrliste.txt", "TabelleWA1.txt", "TabelleWA2.txt", "TabelleWA3.txt",
    "TabelleWA4.txt",        "TabelleWA5.txt", "TabelleWA6.txt"};

// Qt keeps a window's rectangle by its corners, so a position near either end of the 32-bit range
// would overflow the far corner and every width and height computed from it. Positions beyond
// the largest widget size (Qt's QWIDGETSIZE_MAX) are far off any screen; they are brought back to
// that size.
constexpr int GroessteLage = (1 << 24) - 1;
int lage(int32_t wert) {
    return std::clamp(wert, -GroessteLage, GroessteLage);
}

} // namespace

Speicherstand::Speicherstand(Speicherbindung bindung) : b_(std::move(bindung)) {}

// Never the root of a file system: without a usable application-data folder the program
// refuses to store anything rather than writing to "/Fernwerke/".
QString Speicherstand::Ordner(const QString& basis) {
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis) || QDir(basis).isRoot())
        throw std::runtime_error(
            "Der Ordner für Anwendungsdaten ist unbekannt; Einstellungen und Tabellen können "
            "nicht gespeichert werden.");
    return QDir::cleanPath(basis) + QStringLiteral("/Fernwerke/");
}

void Speicherstand::laden(const std::function<QString()>& ordnerVon) {
    wiederhergestellt_ = {};
    const QString ordner = ordnerVon();
    // A settings file that is there but cannot be read (a folder of that name, a file far too
    // large) counts as none: every setting takes its default, and the tables still load. Such a
    // file is left as it is by the saves of this run, and the log says so.
    IniDatei ini;
    wiederhergestellt_.datei = ordner + QStringLiteral("Einstellungen.ini");
    iniUnlesbar_ = false;
    try {
        ini = IniDatei::laden(wiederhergestellt_.datei);
    } catch (const IniFehler& e) {
        iniUnlesbar_ = true;
        b_.log(QString::fromUtf8(e.what()) +
               QStringLiteral("; Einstellungen werden nicht geladen und nicht gespeichert"));
    }
    iniKodierung_ = ini.kodierung();

    // A control counts as restored once its turn has come, even where setting it fails.
    for (const Einstellungsfeld& f : b_.felder) {
        wiederhergestellt_.steuerelemente.insert(f.name);
        switch (f.art) {
        case Einstellungsfeld::Art::Schalter:
            f.setzen(ini.liesBool(Checkboxen, f.name, false));
            break;
        case Einstellungsfeld::Art::Zahl:
            f.setzen(ini.liesGanzzahl(Editfelder, f.name, 100));
            break;
        case Einstellungsfeld::Art::Port: {
            int32_t wert = ini.liesGanzzahl(Editfelder, f.name, 100);
            // The field would clamp such a value to its nearest end, a port nobody chose.
            if (!PortImBereich(wert)) {
                b_.log(QStringLiteral("Port %1 aus Einstellungen.ini liegt nicht zwischen %2 "
                                      "und %3; Port %4 wird verwendet")
                           .arg(wert)
                           .arg(KleinsterPort)
                           .arg(GroessterPort)
                           .arg(PortOhneEinstellung));
                wert = PortOhneEinstellung;
            }
            f.setzen(wert);
            break;
        }
        case Einstellungsfeld::Art::Text:
            f.setzen(ini.liesText(Editfelder, f.name, QString()));
            break;
        }
    }

    b_.vorholen.setzen(ini.liesBool(Checkboxen, b_.vorholen.name, true));
    wiederhergestellt_.steuerelemente.insert(b_.vorholen.name);

    wiederhergestellt_.geometrie = true;
    b_.hoeheSetzen(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Height"), 462));
    b_.obenSetzen(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Top"), 100)));
    b_.linksSetzen(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Left"), 350)));

    for (size_t i = 0; i < b_.tabellen.size(); ++i) {
        const QString pfad = ordner + QString::fromLatin1(TabellenDateien[i]);
        wiederhergestellt_.datei = pfad;
        if (QFileInfo(pfad).isFile() && TabelleLaden(*b_.tabellen[i], pfad))
            b_.log(QString::fromLatin1(TabellenDateien[i]) +
                   QStringLiteral(" wurde beim letzten Speichern nicht fertig geschrieben; "
                                  "die Tabelle kommt aus der vollständigen Kopie %1")
                       .arg(QDir::toNativeSeparators(ZwischenkopiePfad(pfad))));
        wiederhergestellt_.tabellen[i] = true;
    }
    klickAnwendungenLaden(ordner);

    b_.obenSetzen(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Top"), 0)));
    b_.linksSetzen(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Left"), 0)));
    wiederhergestellt_.vollstaendig = true;
}

// After a restore that stopped early only what was restored is written back, so that stored
// settings and tables that never reached the window survive; a control that was not restored is
// written once the user has changed it. The settings file is read again in the encoding of the
// start. A settings file that cannot be written does not keep the tables from being saved; its
// error is raised after them.
void Speicherstand::speichern(const QString& ordner) {
    QDir().mkpath(ordner);
    std::exception_ptr iniFehler;
    if (!iniUnlesbar_) {
        try {
            einstellungenSchreiben(ordner + QStringLiteral("Einstellungen.ini"));
        } catch (const IniFehler&) {
            iniFehler = std::current_exception();
        }
    }

    const bool alles = wiederhergestellt_.vollstaendig;
    try {
        for (size_t i = 0; i < b_.tabellen.size(); ++i)
            if (alles || wiederhergestellt_.tabellen[i])
                tabelleSpeichern(i, ordner + QString::fromLatin1(TabellenDateien[i]));
    } catch (...) {
        if (iniFehler)
            std::rethrow_exception(iniFehler); // the first error is the one reported
        throw;
    }
    // Without a complete restore the file may not have been read, and the tables it refers to
    // may be missing: it is left as it is.
    if (alles)
        klickAnwendungenSpeichern(ordner);
    if (iniFehler)
        std::rethrow_exception(iniFehler);
}

void Speicherstand::einstellungenSchreiben(const QString& iniPfad) {
    IniDatei ini = IniDatei::laden(iniPfad, iniKodierung_);
    const bool alles = wiederhergestellt_.vollstaendig;

    for (const Einstellungsfeld& f : b_.felder) {
        if (!alles && !wiederhergestellt_.steuerelemente.contains(f.name) &&
            (!wiederhergestellt_.beimAbbruch.contains(f.name) ||
             wiederhergestellt_.beimAbbruch.value(f.name) == f.lesen()))
            continue;
        switch (f.art) {
        case Einstellungsfeld::Art::Schalter:
            ini.schreibeBool(Checkboxen, f.name, f.lesen().toBool());
            if (f.beschriftung)
                ini.schreibeText(Checkboxen, f.name + QStringLiteral("Caption"), f.beschriftung());
            break;
        case Einstellungsfeld::Art::Zahl:
        case Einstellungsfeld::Art::Port:
            ini.schreibeGanzzahl(Editfelder, f.name, f.lesen().toInt());
            break;
        case Einstellungsfeld::Art::Text:
            ini.schreibeText(Editfelder, f.name, f.lesen().toString());
            break;
        }
    }
    // Written once switched off or once in the file: a file of a version without the switch, or
    // of a user who never touched it, stays as it was.
    const QString fehlt = QStringLiteral("\x01");
    const bool vorholen = b_.vorholen.lesen().toBool();
    if ((alles || wiederhergestellt_.steuerelemente.contains(b_.vorholen.name)) &&
        (!vorholen || ini.liesText(Checkboxen, b_.vorholen.name, fehlt) != fehlt))
        ini.schreibeBool(Checkboxen, b_.vorholen.name, vorholen);
    if (alles || wiederhergestellt_.geometrie) {
        const QRect r = b_.lage();
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Height"), r.height());
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Top"), r.y());
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Left"), r.x());
    }
    ini.speichern();
}

// The row of a running recording that has no point yet is left out: saved, it would click at a
// point nobody chose.
void Speicherstand::tabelleSpeichern(size_t index, const QString& pfad) {
    Tabelle* tabelle = b_.tabellen[index];
    std::vector<int> auslassen;
    if (b_.zeilenOhnePunkt)
        for (const ZeilenHandle& z : b_.zeilenOhnePunkt())
            if (z.isValid() && z.model() == tabelle)
                auslassen.push_back(z.row());
    if (auslassen.empty())
        return SaveToFile(*tabelle, pfad);
    Tabelle ohne(tabelle->name(), tabelle->spaltenNamen(), tabelle->spaltenNamen());
    std::vector<TabellenZeile> zeilen;
    for (int i = 0; i < tabelle->anzahlZeilen(); ++i)
        if (std::ranges::find(auslassen, i) == auslassen.end())
            zeilen.push_back(tabelle->zeilen()[static_cast<size_t>(i)]);
    ohne.ersetzeZeilen(std::move(zeilen), tabelle->wurzel());
    SaveToFile(ohne, pfad);
}

// Neither a missing nor a damaged file keeps the program from starting: its points are then
// clicked as points without a known application, and the log says so once. A damaged line costs
// only its entry; the start's save then writes the rest back without it.
void Speicherstand::klickAnwendungenLaden(const QString& ordner) {
    KlickAnwendungen& klickAnwendungen = *b_.klickAnwendungen;
    klickAnwendungen.clear();
    klickAnwendungenLassen_ = false;
    klickAnwendungenFehltGemeldet_ = false;
    const QString pfad = ordner + KlickAnwendungenDatei;
    const QString folge =
        QStringLiteral("; aufgenommene Klickpunkte werden ohne Prüfung der Anwendung geklickt");
    if (!QFileInfo::exists(pfad)) {
        bool klickZeilen = false;
        for (const SchrittTabelle& s : b_.schritte)
            klickZeilen = klickZeilen || s.tabelle->erstePosition(s.befehl.index, "Click") >= 0;
        if (klickZeilen) {
            // The save writes the file, so that the next start does not say it again.
            b_.log(KlickAnwendungenDatei + QStringLiteral(" fehlt") + folge +
                   QStringLiteral(". Damit die Anwendung geprüft wird, die Klickpunkte mit "
                                  "„Click“ neu aufnehmen."));
            klickAnwendungenFehltGemeldet_ = true;
        }
        return;
    }
    try {
        const KlickAnwendungenGelesen gelesen = KlickAnwendungenLaden(pfad);
        klickAnwendungen = gelesen.anwendungen;
        if (gelesen.beschaedigt > 0)
            b_.log(KlickAnwendungenDatei +
                   (gelesen.beschaedigt == 1
                        ? QStringLiteral(": 1 beschädigte Zeile übersprungen")
                        : QStringLiteral(": %1 beschädigte Zeilen übersprungen")
                              .arg(gelesen.beschaedigt)) +
                   QStringLiteral("; die übrigen Einträge gelten weiter"));
    } catch (const KlickAnwendungenZuGross& e) {
        // Set aside rather than overwritten by the next save: it may hold what someone wants to
        // look at. Where it cannot be moved, the saves of this run leave it alone.
        const QString beiseite = pfad + QStringLiteral(".zu-gross");
        QFile::remove(beiseite);
        const bool verschoben = QFile::rename(pfad, beiseite);
        klickAnwendungenLassen_ = !verschoben;
        b_.log(KlickAnwendungenDatei + QStringLiteral(" nicht gelesen (") +
               QString::fromStdString(e.what()) +
               (verschoben ? QStringLiteral("), beiseitegelegt als ") + KlickAnwendungenDatei +
                                 QStringLiteral(".zu-gross")
                           : QStringLiteral("), nicht beiseitezulegen und unverändert")) +
               folge);
    } catch (const KlickAnwendungenFehler& e) {
        b_.log(KlickAnwendungenDatei + QStringLiteral(" nicht lesbar (") +
               QString::fromStdString(e.what()) + u')' + folge);
    }
}

// Only points that a slot still clicks are kept. A failure costs a log line, never the save of
// the settings and tables.
void Speicherstand::klickAnwendungenSpeichern(const QString& ordner) {
    KlickAnwendungen& klickAnwendungen = *b_.klickAnwendungen;
    const QString pfad = ordner + KlickAnwendungenDatei;
    std::erase_if(klickAnwendungen, [this](const auto& eintrag) {
        const KlickPunkt& p = eintrag.first;
        const SchrittTabelle& s = b_.schritte[static_cast<size_t>(p.slot - 1)];
        for (int i = 0; i < s.tabelle->anzahlZeilen(); ++i) {
            const ZeilenHandle z = s.tabelle->zeile(i);
            try {
                if (ZelleText(z, s.befehl) == u"Click" && ZelleZahl(z, s.x) == p.x &&
                    ZelleZahl(z, s.y) == p.y)
                    return false;
            } catch (const KonvertierungsFehler&) {
            }
        }
        return true;
    });
    if (klickAnwendungenLassen_ ||
        (klickAnwendungen.empty() && !QFileInfo::exists(pfad) && !klickAnwendungenFehltGemeldet_))
        return;
    try {
        KlickAnwendungenSpeichern(klickAnwendungen, pfad);
    } catch (const KlickAnwendungenFehler& e) {
        b_.log(KlickAnwendungenDatei + QStringLiteral(" nicht gespeichert: ") +
               QString::fromStdString(e.what()));
    }
}

std::optional<std::array<bool, SlotAnzahl + 1>>
Speicherstand::abbruchFesthalten(const std::array<QString, SlotAnzahl + 1>& titel) {
    if (wiederhergestellt_.vollstaendig)
        return std::nullopt;
    wiederhergestellt_.beimAbbruch.clear();
    for (const Einstellungsfeld& f : b_.felder)
        if (!wiederhergestellt_.steuerelemente.contains(f.name))
            wiederhergestellt_.beimAbbruch.insert(f.name, f.lesen());
    std::array<bool, SlotAnzahl + 1> gesperrt{};
    QStringList namen;
    for (size_t i = 0; i < gesperrt.size(); ++i) {
        gesperrt[i] = !wiederhergestellt_.tabellen[i];
        if (gesperrt[i])
            namen << titel[i];
    }
    const QString wo = wiederhergestellt_.datei.isEmpty()
                           ? QStringLiteral("vor dem Laden der Einstellungen")
                           : QStringLiteral("beim Laden von ") + wiederhergestellt_.datei;
    b_.log(QStringLiteral("Start abgebrochen ") + wo +
           QStringLiteral("; nicht geladen und gesperrt: ") + namen.join(u", "));
    return gesperrt;
}

} // namespace fernwerk
