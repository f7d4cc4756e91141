// What is kept between runs, with named values in place of a window's controls: a restore that
// stops early writes back only what it reached, the click record keeps only clicked points, a row
// without a point is not saved, and the settings file keeps the encoding it was found in.
#include "einstellungen/Speicherstand.h"
#include "model/Zellen.h"
#include "storage/IniDatei.h"
#include "storage/KlickAnwendungen.h"
#include "storage/TabellenDatei.h"

#include "support/QtDrucken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace fernwerk;

namespace {

struct SpeicherstandFixture : ::testing::Test {
    QTemporaryDir temp;
    QString ordner = temp.path() + QStringLiteral("/Fernwerke/");
    QMap<QString, QVariant> werte;
    QString scheitertBei; // a field whose setting fails, as a listener that cannot start
    QRect lage{350, 100, 1165, 462};
    std::array<std::unique_ptr<Tabelle>, SlotAnzahl + 1> tabellen;
    KlickAnwendungen klickAnwendungen;
    std::vector<ZeilenHandle> ohnePunkt;
    QStringList log;
    std::unique_ptr<Speicherstand> stand;

    void SetUp() override {
        tabellen[0] = std::make_unique<Tabelle>("Tabelle_Sperrliste", QStringList{"Nummer"},
                                                QStringList{"Nummer"});
        for (size_t i = 1; i < tabellen.size(); ++i)
            tabellen[i] = std::make_unique<Tabelle>(QStringLiteral("Tabelle_WA%1").arg(i),
                                                    QStringList{"Befehl", "X", "Y"},
                                                    QStringList{"Befehl", "X", "Y"});
        Speicherbindung b;
        using Art = Einstellungsfeld::Art;
        for (const auto& [name, art] :
             {std::pair{"Check_A", Art::Schalter}, std::pair{"cxSpinEdit1", Art::Port},
              std::pair{"Check_B", Art::Schalter}, std::pair{"EditText_C", Art::Text}})
            b.felder.push_back(feld(name, art));
        b.vorholen = feld("Check_FensterVorholen", Art::Schalter);
        b.lage = [this] { return lage; };
        b.hoeheSetzen = [this](int h) { lage.setHeight(h); };
        b.obenSetzen = [this](int y) { lage.moveTop(y); };
        b.linksSetzen = [this](int x) { lage.moveLeft(x); };
        for (size_t i = 0; i < tabellen.size(); ++i)
            b.tabellen[i] = tabellen[i].get();
        for (int n = 1; n <= SlotAnzahl; ++n) {
            Tabelle* t = tabellen[static_cast<size_t>(n)].get();
            b.schritte[static_cast<size_t>(n - 1)] = {n, t, {t, 0}, {t, 1}, {t, 2}};
        }
        b.klickAnwendungen = &klickAnwendungen;
        b.zeilenOhnePunkt = [this] { return ohnePunkt; };
        b.log = [this](const QString& z) { log << z; };
        stand = std::make_unique<Speicherstand>(std::move(b));
    }
    Einstellungsfeld feld(const QString& name, Einstellungsfeld::Art art) {
        return {name,
                art,
                [this, name] { return werte.value(name); },
                [this, name](const QVariant& v) {
                    if (name == scheitertBei)
                        throw std::runtime_error("scheitert");
                    werte[name] = v;
                },
                {}};
    }
    void schreiben(const QString& name, const QByteArray& inhalt) {
        QDir().mkpath(ordner);
        QFile f(ordner + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    QByteArray lesen(const QString& name) {
        QFile f(ordner + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void laden() {
        stand->laden([this] { return ordner; });
    }
    ZeilenHandle klickZeile(int slot, const QString& x, const QString& y) {
        Tabelle& t = *tabellen[static_cast<size_t>(slot)];
        const ZeilenHandle h = t.anhaengen();
        t.setzeZelle(h, 0, QStringLiteral("Click"));
        t.setzeZelle(h, 1, x);
        t.setzeZelle(h, 2, y);
        return h;
    }
};

} // namespace

// The restore stopped at the second field: the first is written back, the port is written since
// its turn had come, the third only once it differs from its value at the stop.
TEST_F(SpeicherstandFixture, ARestoreThatStoppedWritesBackOnlyWhatItReached) {
    schreiben("Einstellungen.ini", "[Checkboxen]\nCheck_A=1\nCheck_B=1\n[Editfelder]\n"
                                   "cxSpinEdit1=8123\nEditText_C=alt\n");
    schreiben("TabelleWA1.txt", "kein Tabellenformat");
    scheitertBei = QStringLiteral("cxSpinEdit1");
    werte["Check_B"] = false;
    werte["EditText_C"] = QStringLiteral("vom Fenster");
    EXPECT_THROW(laden(), std::runtime_error);
    const auto gesperrt = stand->abbruchFesthalten({"S", "1", "2", "3", "4", "5", "6"});
    ASSERT_TRUE(gesperrt.has_value());
    EXPECT_EQ(*gesperrt,
              (std::array<bool, SlotAnzahl + 1>{true, true, true, true, true, true, true}));
    EXPECT_EQ(log.last(), "Start abgebrochen beim Laden von " + ordner +
                              "Einstellungen.ini; nicht geladen und gesperrt: S, 1, 2, 3, 4, 5, 6");

    werte["Check_A"] = false;
    werte["cxSpinEdit1"] = 4000;
    werte["EditText_C"] = QStringLiteral("geändert");
    stand->speichern(ordner);
    const IniDatei ini = IniDatei::laden(ordner + "Einstellungen.ini");
    EXPECT_FALSE(ini.liesBool("Checkboxen", "Check_A", true));
    EXPECT_EQ(ini.liesGanzzahl("Editfelder", "cxSpinEdit1", 0), 4000);
    EXPECT_TRUE(ini.liesBool("Checkboxen", "Check_B", false)) << "unchanged since the stop";
    EXPECT_EQ(ini.liesText("Editfelder", "EditText_C", ""), "geändert");
    EXPECT_EQ(lesen("TabelleWA1.txt"), "kein Tabellenformat") << "a table not reached is kept";
    EXPECT_FALSE(QFile::exists(ordner + "TabelleSperrliste.txt"));
}

TEST_F(SpeicherstandFixture, APortOutsideTheRangeTakesTheDefaultAndTheForwardSwitchItsOwnRule) {
    schreiben("Einstellungen.ini", "[Editfelder]\ncxSpinEdit1=70000\n");
    laden();
    EXPECT_EQ(werte["cxSpinEdit1"], 100);
    EXPECT_EQ(log, QStringList{"Port 70000 aus Einstellungen.ini liegt nicht zwischen 1 und 65535; "
                               "Port 100 wird verwendet"});
    EXPECT_EQ(werte["Check_FensterVorholen"], true) << "on where the file says nothing";
    stand->speichern(ordner);
    EXPECT_FALSE(lesen("Einstellungen.ini").contains("Check_FensterVorholen"))
        << "written only once switched off";
    werte["Check_FensterVorholen"] = false;
    stand->speichern(ordner);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("Check_FensterVorholen=0"));
    werte["Check_FensterVorholen"] = true;
    stand->speichern(ordner);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("Check_FensterVorholen=1"))
        << "once in the file, it stays there";
}

// Only points a slot still clicks keep their application; a row without a point is left out of
// its table's file.
TEST_F(SpeicherstandFixture, TheSaveKeepsOnlyClickedPointsAndLeavesOutRowsWithoutAPoint) {
    laden();
    klickZeile(1, "10", "20");
    const ZeilenHandle offen = klickZeile(1, "0", "0");
    klickZeile(2, "abc", "5");
    klickAnwendungen = {
        {{1, 10, 20}, {"WhatsApp", {}}}, {{1, 30, 40}, {"Alt", {}}}, {{2, 1, 1}, {"Weg", {}}}};
    ohnePunkt = {offen};
    stand->speichern(ordner);
    EXPECT_EQ(klickAnwendungen.size(), 1u);
    EXPECT_TRUE(klickAnwendungen.contains(KlickPunkt{1, 10, 20}));
    Tabelle gelesen("Tabelle_WA1", {"Befehl", "X", "Y"}, {"Befehl", "X", "Y"});
    TabelleLaden(gelesen, ordner + "TabelleWA1.txt");
    ASSERT_EQ(gelesen.anzahlZeilen(), 1);
    EXPECT_EQ(gelesen.zelle(gelesen.zeile(0), 1), "10");
    EXPECT_EQ(tabellen[1]->anzahlZeilen(), 2) << "the table itself keeps the row";
}

// A click record over the size bound is set aside, not read and not overwritten; an unreadable
// settings file is neither read nor written, and the tables are still saved.
TEST_F(SpeicherstandFixture, FilesThatCannotBeReadAreSetAsideOrLeftAlone) {
    QDir().mkpath(ordner + "Einstellungen.ini"); // a folder where the file should be
    schreiben("KlickAnwendungen.txt", QByteArray(KlickAnwendungenHoechstGroesse + 1, 'x'));
    laden();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].endsWith("; Einstellungen werden nicht geladen und nicht gespeichert"));
    EXPECT_TRUE(log[1].startsWith("KlickAnwendungen.txt nicht gelesen ("));
    EXPECT_TRUE(log[1].contains("), beiseitegelegt als KlickAnwendungen.txt.zu-gross"));
    EXPECT_EQ(QFileInfo(ordner + "KlickAnwendungen.txt.zu-gross").size(),
              KlickAnwendungenHoechstGroesse + 1);
    stand->speichern(ordner);
    EXPECT_TRUE(QFileInfo(ordner + "Einstellungen.ini").isDir());
    EXPECT_TRUE(QFile::exists(ordner + "TabelleWA6.txt"));
}

// A file found in Windows-1252 is written back in it, a character outside it included as the
// file can hold it.
TEST_F(SpeicherstandFixture, TheSettingsFileKeepsTheEncodingItWasFoundIn) {
    schreiben("Einstellungen.ini", "[Editfelder]\nEditText_C=M\xfcller\n");
    laden();
    EXPECT_EQ(werte["EditText_C"], QStringLiteral("Müller"));
    werte["EditText_C"] = QStringLiteral("Jürgen");
    stand->speichern(ordner);
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditText_C=J\xfcrgen"));
}
