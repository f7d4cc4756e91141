// Saving and restoring the window's settings and its seven tables in the storage folder.
#include "fenster/TForm1.h"

#include "fenster/Tools.h"
#include "intake/PortFeld.h"
#include "storage/IniDatei.h"
#include "storage/TabellenDatei.h"
#include "storage/Zwischenkopie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace fernwerk {

namespace {

const QString Checkboxen = QStringLiteral("Checkboxen");
const QString Editfelder = QStringLiteral("Editfelder");
const QString Hauptfenster = QStringLiteral("Hauptfenster");

const QString KlickAnwendungenDatei = QStringLiteral("KlickAnwendungen.txt");
// The switch for bringing the messenger forward; on where the file does not say otherwise.
const QString FensterVorholenSchluessel = QStringLiteral("Check_FensterVorholen");

const char* const TabellenDateien[SlotAnzahl + 1] = {
    "TabelleSperrliste.txt", "TabelleWA1.txt", "TabelleWA2.txt", "TabelleWA3.txt",
    "TabelleWA4.txt",        "TabelleWA5.txt", "TabelleWA6.txt"};

// Qt keeps a window's rectangle by its corners, so a position near either end of the 32-bit range
// would overflow the far corner and every width and height computed from it. Positions beyond
// the largest widget size are far off any screen; they are brought back to that size.
int lage(int32_t wert) {
    return std::clamp(wert, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

// Never the root of a file system: without a usable application-data folder the program
// refuses to store anything rather than writing to "/Fernwerke/".
QString TForm1::SpeicherPfad() {
    const QString basis = desktop_.dataFolder();
    if (basis.isEmpty() || !QDir::isAbsolutePath(basis) || QDir(basis).isRoot())
        throw std::runtime_error(
            "Der Ordner für Anwendungsdaten ist unbekannt; Einstellungen und Tabellen können "
            "nicht gespeichert werden.");
    return QDir::cleanPath(basis) + QStringLiteral("/Fernwerke/");
}

void TForm1::EinstellungenLaden() {
    wiederhergestellt_ = {};
    const QString ordner = SpeicherPfad();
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
        LogZeile(cxMemo1,
                 QString::fromUtf8(e.what()) +
                     QStringLiteral("; Einstellungen werden nicht geladen und nicht gespeichert"),
                 true);
    }
    iniKodierung_ = ini.kodierung();

    for (const Steuerelement& s : reihenfolge_) {
        switch (s.art) {
        case Steuerelement::Art::CheckBox:
            wiederhergestellt_.steuerelemente.insert(s.name);
            static_cast<CheckBox*>(s.objekt)->setzeStatus(ini.liesBool(Checkboxen, s.name, false));
            break;
        case Steuerelement::Art::SpinEdit: {
            wiederhergestellt_.steuerelemente.insert(s.name);
            int32_t wert = ini.liesGanzzahl(Editfelder, s.name, 100);
            // The field would clamp such a value to its nearest end, a port nobody chose.
            if (s.objekt == cxSpinEdit1 && !PortImBereich(wert)) {
                LogZeile(cxMemo1,
                         QStringLiteral("Port %1 aus Einstellungen.ini liegt nicht zwischen %2 "
                                        "und %3; Port %4 wird verwendet")
                             .arg(wert)
                             .arg(KleinsterPort)
                             .arg(GroessterPort)
                             .arg(PortOhneEinstellung),
                         true);
                wert = PortOhneEinstellung;
            }
            static_cast<QSpinBox*>(s.objekt)->setValue(wert);
            break;
        }
        case Steuerelement::Art::TextEdit:
            wiederhergestellt_.steuerelemente.insert(s.name);
            static_cast<QLineEdit*>(s.objekt)->setText(ini.liesText(Editfelder, s.name, QString()));
            break;
        default:
            break;
        }
    }

    Check_FensterVorholen->setChecked(ini.liesBool(Checkboxen, FensterVorholenSchluessel, true));
    wiederhergestellt_.steuerelemente.insert(FensterVorholenSchluessel);

    wiederhergestellt_.geometrie = true;
    setzeHoehe(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Height"), 462));
    move(x(), lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Top"), 100)));
    move(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Left"), 350)), y());

    const auto tabellen = alleTabellen();
    for (size_t i = 0; i < tabellen.size(); ++i) {
        const QString pfad = ordner + QString::fromLatin1(TabellenDateien[i]);
        wiederhergestellt_.datei = pfad;
        if (QFileInfo(pfad).isFile() && TabelleLaden(*tabellen[i], pfad))
            LogZeile(cxMemo1,
                     QString::fromLatin1(TabellenDateien[i]) +
                         QStringLiteral(" wurde beim letzten Speichern nicht fertig geschrieben; "
                                        "die Tabelle kommt aus der vollständigen Kopie %1")
                             .arg(QDir::toNativeSeparators(ZwischenkopiePfad(pfad))),
                     true);
        wiederhergestellt_.tabellen[i] = true;
    }
    klickAnwendungenLaden(ordner);

    move(x(), lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Top"), 0)));
    move(lage(ini.liesGanzzahl(Hauptfenster, QStringLiteral("Left"), 0)), y());
    wiederhergestellt_.vollstaendig = true;
}

namespace {

// What a save writes of a control: its value as the settings file keeps it.
QVariant wertVon(const Steuerelement& s) {
    switch (s.art) {
    case Steuerelement::Art::CheckBox:
        return static_cast<CheckBox*>(s.objekt)->isChecked();
    case Steuerelement::Art::SpinEdit:
        return static_cast<QSpinBox*>(s.objekt)->value();
    case Steuerelement::Art::TextEdit:
        return static_cast<QLineEdit*>(s.objekt)->text();
    default:
        return {};
    }
}

} // namespace

// After a restore that stopped early only what was restored is written back, so that stored
// settings and tables that never reached the window survive; a control that was not restored is
// written once the user has changed it. The settings file is read again in the encoding of the
// start. A settings file that cannot be written does not keep the tables from being saved; its
// error is raised after them.
void TForm1::EinstellungenSpeichern() {
    const QString ordner = SpeicherPfad();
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
    const auto tabellen = alleTabellen();
    try {
        for (size_t i = 0; i < tabellen.size(); ++i)
            if (alles || wiederhergestellt_.tabellen[i])
                tabelleSpeichern(static_cast<int>(i),
                                 ordner + QString::fromLatin1(TabellenDateien[i]));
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

void TForm1::einstellungenSchreiben(const QString& iniPfad) {
    IniDatei ini = IniDatei::laden(iniPfad, iniKodierung_);
    const bool alles = wiederhergestellt_.vollstaendig;

    for (const Steuerelement& s : reihenfolge_) {
        if (!alles && !wiederhergestellt_.steuerelemente.contains(s.name) &&
            (!wiederhergestellt_.beimAbbruch.contains(s.name) ||
             wiederhergestellt_.beimAbbruch.value(s.name) == wertVon(s)))
            continue;
        switch (s.art) {
        case Steuerelement::Art::CheckBox: {
            auto* box = static_cast<CheckBox*>(s.objekt);
            ini.schreibeBool(Checkboxen, s.name, box->isChecked());
            if (box->tag != 100)
                ini.schreibeText(Checkboxen, s.name + QStringLiteral("Caption"), box->text());
            break;
        }
        case Steuerelement::Art::SpinEdit:
            ini.schreibeGanzzahl(Editfelder, s.name, static_cast<QSpinBox*>(s.objekt)->value());
            break;
        case Steuerelement::Art::TextEdit:
            ini.schreibeText(Editfelder, s.name, static_cast<QLineEdit*>(s.objekt)->text());
            break;
        default:
            break;
        }
    }
    // Written once switched off or once in the file: a file of a version without the switch, or
    // of a user who never touched it, stays as it was.
    const QString fehlt = QStringLiteral("\x01");
    if ((alles || wiederhergestellt_.steuerelemente.contains(FensterVorholenSchluessel)) &&
        (!Check_FensterVorholen->isChecked() ||
         ini.liesText(Checkboxen, FensterVorholenSchluessel, fehlt) != fehlt))
        ini.schreibeBool(Checkboxen, FensterVorholenSchluessel, Check_FensterVorholen->isChecked());
    if (alles || wiederhergestellt_.geometrie) {
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Height"), height());
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Top"), y());
        ini.schreibeGanzzahl(Hauptfenster, QStringLiteral("Left"), x());
    }
    ini.speichern();
}

// The row of a running recording that has no point yet is left out: saved, it would click at a
// point nobody chose.
void TForm1::tabelleSpeichern(int index, const QString& pfad) {
    Tabelle* tabelle = alleTabellen()[static_cast<size_t>(index)];
    std::vector<int> auslassen;
    for (const ZeilenHandle& z : zeilenOhnePunkt_)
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
void TForm1::klickAnwendungenLaden(const QString& ordner) {
    klickAnwendungen.clear();
    klickAnwendungenLassen_ = false;
    klickAnwendungenFehltGemeldet_ = false;
    const QString pfad = ordner + KlickAnwendungenDatei;
    const QString folge =
        QStringLiteral("; aufgenommene Klickpunkte werden ohne Prüfung der Anwendung geklickt");
    if (!QFileInfo::exists(pfad)) {
        bool klickZeilen = false;
        for (const WhatsappSlot& s : whatsapp)
            klickZeilen = klickZeilen || s.tabelle->erstePosition(s.befehl.index, "Click") >= 0;
        if (klickZeilen) {
            // The save writes the file, so that the next start does not say it again.
            LogZeile(cxMemo1,
                     KlickAnwendungenDatei + QStringLiteral(" fehlt") + folge +
                         QStringLiteral(". Damit die Anwendung geprüft wird, die Klickpunkte mit "
                                        "„Click“ neu aufnehmen."),
                     true);
            klickAnwendungenFehltGemeldet_ = true;
        }
        return;
    }
    try {
        const KlickAnwendungenGelesen gelesen = KlickAnwendungenLaden(pfad);
        klickAnwendungen = gelesen.anwendungen;
        if (gelesen.beschaedigt > 0)
            LogZeile(cxMemo1,
                     KlickAnwendungenDatei +
                         (gelesen.beschaedigt == 1
                              ? QStringLiteral(": 1 beschädigte Zeile übersprungen")
                              : QStringLiteral(": %1 beschädigte Zeilen übersprungen")
                                    .arg(gelesen.beschaedigt)) +
                         QStringLiteral("; die übrigen Einträge gelten weiter"),
                     true);
    } catch (const KlickAnwendungenZuGross& e) {
        // Set aside rather than overwritten by the next save: it may hold what someone wants to
        // look at. Where it cannot be moved, the saves of this run leave it alone.
        const QString beiseite = pfad + QStringLiteral(".zu-gross");
        QFile::remove(beiseite);
        const bool verschoben = QFile::rename(pfad, beiseite);
        klickAnwendungenLassen_ = !verschoben;
        LogZeile(cxMemo1,
                 KlickAnwendungenDatei + QStringLiteral(" nicht gelesen (") +
                     QString::fromStdString(e.what()) +
                     (verschoben ? QStringLiteral("), beiseitegelegt als ") +
                                       KlickAnwendungenDatei + QStringLiteral(".zu-gross")
                                 : QStringLiteral("), nicht beiseitezulegen und unverändert")) +
                     folge,
                 true);
    } catch (const KlickAnwendungenFehler& e) {
        LogZeile(cxMemo1,
                 KlickAnwendungenDatei + QStringLiteral(" nicht lesbar (") +
                     QString::fromStdString(e.what()) + u')' + folge,
                 true);
    }
}

// Only points that a slot still clicks are kept. A failure costs a log line, never the save of
// the settings and tables.
void TForm1::klickAnwendungenSpeichern(const QString& ordner) {
    const QString pfad = ordner + KlickAnwendungenDatei;
    std::erase_if(klickAnwendungen, [this](const auto& eintrag) {
        const KlickPunkt& p = eintrag.first;
        const WhatsappSlot& s = whatsapp[static_cast<size_t>(p.slot - 1)];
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
        LogZeile(cxMemo1,
                 KlickAnwendungenDatei + QStringLiteral(" nicht gespeichert: ") +
                     QString::fromStdString(e.what()),
                 true);
    }
}

// After a restore that stopped early, the tables it never reached hold nothing of their files
// and would not be saved: the log says so, and they cannot be edited.
void TForm1::startAbbruchZeigen() {
    if (wiederhergestellt_.vollstaendig)
        return;
    // The controls the restore did not reach keep their form values; what the user changes in
    // them from here on is saved.
    wiederhergestellt_.beimAbbruch.clear();
    for (const Steuerelement& s : reihenfolge_)
        if (!wiederhergestellt_.steuerelemente.contains(s.name))
            if (const QVariant wert = wertVon(s); wert.isValid())
                wiederhergestellt_.beimAbbruch.insert(s.name, wert);
    QStringList gesperrt;
    const auto tabellen = alleTabellen();
    for (size_t i = 0; i < tabellen.size(); ++i) {
        if (wiederhergestellt_.tabellen[i])
            continue;
        if (i == 0) {
            gesperrt << QStringLiteral("Rufnummern Sperre");
            Tabelle_SperrlisteAnsicht->setEnabled(false);
            Btn_RufnummernSperreClear->setEnabled(false);
        } else {
            const WhatsappSlot& s = whatsapp[i - 1];
            gesperrt << s.gruppe->title().trimmed();
            for (QWidget* w :
                 std::initializer_list<QWidget*>{s.ansicht, s.click, s.paste, s.warten, s.loeschen})
                w->setEnabled(false);
        }
    }
    const QString wo = wiederhergestellt_.datei.isEmpty()
                           ? QStringLiteral("vor dem Laden der Einstellungen")
                           : QStringLiteral("beim Laden von ") + wiederhergestellt_.datei;
    LogZeile(cxMemo1,
             QStringLiteral("Start abgebrochen ") + wo +
                 QStringLiteral("; nicht geladen und gesperrt: ") + gesperrt.join(u", "),
             true);
}

void TForm1::setzeHoehe(int hoehe) {
    resize(DesignBreite, hoehe);
}

} // namespace fernwerk
