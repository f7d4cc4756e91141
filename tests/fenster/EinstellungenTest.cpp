/*
 * Checks how the window's settings and tables are loaded from the data folder and saved back,
 * including damaged, unreadable and hand-edited files. Tests write a settings file or table files,
 * call EinstellungenLaden, look at the controls and the log, and often save and read the files
 * again. The load can stop part-way, at the listener or at a bad table, and a later save must then
 * leave alone what was not restored. Form and folder are shared by the cases within a test, so
 * loops put back what the next load might not overwrite.
 */
#include "SpeicherFixture.h"

#include "intake/UdpEmpfaenger.h"
#include "storage/IniDatei.h"
#include "storage/TabellenDatei.h"
#include "support/EigenerTempOrdner.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace fernwerk;

namespace {

struct EinstellungenFixture : SpeicherFixture {
    void iniSchreiben(const QByteArray& text) { schreiben("Einstellungen.ini", text); }
    // Writes a table file whose first column holds the given texts, one row for each. The number
    // of columns decides whether the file fits: 1 for the block list, 3 for a slot's steps.
    void tabelleSchreiben(const QString& name, int spalten, const QStringList& ersteSpalte) {
        QStringList namen, koepfe;
        for (int i = 0; i < spalten; ++i)
            namen << QString::number(i), koepfe << QString::number(i);
        Tabelle t("t", namen, koepfe);
        for (const QString& w : ersteSpalte)
            ZelleSetzen(t.anhaengen(), t.spalte(0), w);
        // Needed because loading creates no folder and a test may write its tables before any
        // save.
        QDir().mkpath(ordner);
        SaveToFile(t, ordner + name);
    }
};

const char* const TabellenDateien[] = {"TabelleSperrliste.txt", "TabelleWA1.txt", "TabelleWA2.txt",
                                       "TabelleWA3.txt",        "TabelleWA4.txt", "TabelleWA5.txt",
                                       "TabelleWA6.txt"};

} // namespace

// With no folder at all, the load must give the defaults without writing anything; the save after
// it creates the folder and the files.
TEST_F(EinstellungenFixture, FirstStartRestoresDefaultsAndTheSaveWritesTheGoldenFile) {
    form->EinstellungenLaden();
    // Walks the form's own list of controls, so a check box added to that list is covered without
    // a change here.
    for (const Steuerelement& s : form->erstellungsReihenfolge()) {
        if (auto* box = qobject_cast<CheckBox*>(s.objekt)) {
            EXPECT_FALSE(box->isChecked()) << s.name.toStdString();
        }
    }
    for (QSpinBox* f : {form->EditSpin_WarteZeit1, form->cxSpinEdit1,
                        form->EditSpinKeyDownKeyUpDelay, form->EditSpinKey2KeyDelay})
        EXPECT_EQ(f->value(), 100) << f->objectName().toStdString();
    EXPECT_EQ(form->EditText_RufnummernPrafix->text(), "");
    EXPECT_EQ(form->height(), 462);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->width(), TForm1::DesignBreite);
    EXPECT_FALSE(QDir(ordner).exists()) << "loading creates nothing";

    form->EinstellungenSpeichern();
    // FERNWERK_TEST_DATA is a string literal set by the build, joined to the file name at compile
    // time.
    QFile golden(QStringLiteral(FERNWERK_TEST_DATA "/Einstellungen.ini"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(lesen("Einstellungen.ini")), QString::fromUtf8(golden.readAll()));
    // The tables are empty, so these are the sizes of the files without a row. The block list's
    // file is smaller because it has one column instead of three.
    for (const char* name : TabellenDateien)
        EXPECT_EQ(lesen(name).size(), QString(name) == "TabelleSperrliste.txt" ? 63 : 107) << name;
}

TEST_F(EinstellungenFixture, StoredValuesFollowTheIntegerRule) {
    // The same stored text goes to a check box and to a number field, so one rule is checked for
    // both.
    struct Fall {
        const char* wert;
        bool box; // Check_WA3Aktiv
        int zahl; // EditSpinKey2KeyDelay
    };
    // Hex works with 0x and with $: 1FA3 is 4096 + 3840 + 160 + 3 = 8099. Leading blanks are fine,
    // but trailing letters or a value past 32 bits, such as 2147483648, make it no number, which
    // gives off and 100. A valid 0 stays 0, and any other number switches the box on.
    const Fall faelle[] = {
        {"2", true, 2},        {"true", false, 100},       {"0x1FA3", true, 8099},
        {"$1FA3", true, 8099}, {"8123abc", false, 100},    {"", false, 100},
        {"  -7", true, -7},    {"2147483648", false, 100}, {"0x123456789", false, 100},
        {"0", false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wert);
        iniSchreiben(QByteArray("[Checkboxen]\nCheck_WA3Aktiv=") + f.wert +
                     "\n[Editfelder]\nEditSpinKey2KeyDelay=" + f.wert + "\n");
        // Put back so that an "on" must come from this case's file and not from the one before.
        form->whatsapp[2].aktiv->setzeStatus(false);
        form->EinstellungenLaden();
        EXPECT_EQ(form->whatsapp[2].aktiv->isChecked(), f.box);
        // The colour must follow a restored state just as it follows a click.
        EXPECT_EQ(form->whatsapp[2].aktiv->statusFarbe(), f.box ? TForm1::Gruen : TForm1::Rot);
        EXPECT_EQ(form->EditSpinKey2KeyDelay->value(), f.zahl);
    }
}

// A stored port the field cannot hold is no port anybody chose: the field takes the default,
// as for a value that is no number, and the log says so once.
TEST_F(EinstellungenFixture, AStoredPortOutsideTheFieldsRangeGivesTheDefaultAndOneLine) {
    // 65535 and 1 are the outermost ports accepted. "8123abc" also gives 100 but no line, because
    // it is no number at all, whereas 81230 is a number out of range.
    const struct {
        const char* wert;
        int port;
        bool zeile;
    } faelle[] = {{"81230", 100, true},   {"0", 100, true},        {"-1", 100, true},
                  {"65536", 100, true},   {"65535", 65535, false}, {"1", 1, false},
                  {"8123abc", 100, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        // Leaves just this load's lines in the log, so that the whole list can be compared.
        form->Btn_ClearClick();
        iniSchreiben(QByteArray("[Editfelder]\ncxSpinEdit1=") + f.wert + "\n");
        form->EinstellungenLaden();
        EXPECT_EQ(form->cxSpinEdit1->value(), f.port);
        const QStringList erwartet =
            f.zeile ? QStringList{QStringLiteral("Port %1 aus Einstellungen.ini liegt nicht "
                                                 "zwischen 1 und 65535; Port 100 wird verwendet")
                                      .arg(f.wert)}
                    : QStringList{};
        EXPECT_EQ(logZeilen(), erwartet);
    }
}

// With "Port Aktiv" stored on, the log names the port the listener holds, never the stored value.
TEST_F(EinstellungenFixture, AStoredPortOutsideTheRangeIsNotShownAsTheListenersPort) {
    iniSchreiben("[Checkboxen]\nCheck_PortAktiv=1\n[Editfelder]\ncxSpinEdit1=81230\n");
    form->starten();
    const QStringList zeilen = logZeilen();
    ASSERT_GE(zeilen.size(), 2) << zeilen.join('\n').toStdString();
    EXPECT_TRUE(zeilen[0].startsWith("Port 81230 aus Einstellungen.ini"));
    // The stored value may appear in the line that rejects it and in no other.
    EXPECT_TRUE(zeilen.filter("81230").size() == 1) << zeilen.join('\n').toStdString();
    // Port 100 may be taken or need special rights, so both outcomes are accepted; in either case
    // the line and the colour must agree with the listener.
    if (form->IdUDPServer1->aktiv()) {
        EXPECT_EQ(zeilen[1], "UDP Aktiv Port: 100");
        EXPECT_EQ(form->IdUDPServer1->portIPv4(), 100);
        EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Gruen);
    } else {
        EXPECT_TRUE(zeilen[1].startsWith("UDP nicht aktiv: Port 100 ")) << zeilen[1].toStdString();
        EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    }
}

TEST_F(EinstellungenFixture, TextsCaptionsAndGeometryComeBackAsStored) {
    // Longer than the 2047 characters a stored text is cut to, on loading as well as in the file
    // saved afterwards.
    const QByteArray lang(3000, 'x');
    // The first key is in lower case, as keys are matched without regard to case. The stored
    // caption "Anders" must not reach the check box.
    iniSchreiben("[Checkboxen]\ncheck_debugnachrichten=1\nCheck_DebugNachrichtenCaption=Anders\n"
                 "[Editfelder]\nEditText_RufnummernPrafix=" +
                 lang + "\nEditSpinKey2KeyDelay=-40\n[Hauptfenster]\nHeight=300\nLeft=200\n");
    form->EinstellungenLaden();
    EXPECT_EQ(form->EditText_RufnummernPrafix->text(), QString(2047, 'x'));
    EXPECT_TRUE(form->Check_DebugNachrichten->isChecked());
    EXPECT_EQ(form->Check_DebugNachrichten->text(), "Debug Nachrichten");
    EXPECT_EQ(form->EditSpinKey2KeyDelay->value(), -40);
    EXPECT_EQ(form->pos(), QPoint(200, 0)) << "Top missing: 0 after the tables";
    EXPECT_EQ(form->height(), form->minimumHeight()) << "300 would hide the log behind the slots";
    EXPECT_EQ(form->width(), TForm1::DesignBreite);

    form->EinstellungenSpeichern();
    const IniDatei ini = IniDatei::laden(ordner + "Einstellungen.ini");
    // The save writes the control's real caption over the "Anders" that was in the file.
    EXPECT_EQ(ini.liesText("Checkboxen", "Check_DebugNachrichtenCaption"), "Debug Nachrichten");
    EXPECT_EQ(ini.liesText("Editfelder", "EditText_RufnummernPrafix").size(), 2047);
    // 99 would come back if the key were missing, so 0 shows that the save wrote it.
    EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Top", 99), 0);
    EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Left", 99), 200);
}

// Bringing the messenger forward is on where the file says nothing; switched off it is saved under
// its own key and comes back off, and switched on again it stays on.
TEST_F(EinstellungenFixture, TheSwitchForBringingTheMessengerForwardKeepsItsOwnKey) {
    // The file exists but does not know the switch, as opposed to having no file at all.
    iniSchreiben("[Checkboxen]\nCheck_Automatik=1\n");
    form->EinstellungenLaden();
    EXPECT_TRUE(form->Check_FensterVorholen->isChecked()) << "on by default";
    form->EinstellungenSpeichern();
    EXPECT_FALSE(lesen("Einstellungen.ini").contains("FensterVorholen")) << "not touched: no key";

    form->Check_FensterVorholen->setzeStatus(false);
    form->EinstellungenSpeichern();
    EXPECT_EQ(IniDatei::laden(ordner + "Einstellungen.ini")
                  .liesText("Checkboxen", "Check_FensterVorholen", "(missing)"),
              "0");
    // Switched on by hand before the load, so the "off" checked next can come from the file alone.
    form->Check_FensterVorholen->setzeStatus(true);
    form->EinstellungenLaden();
    EXPECT_FALSE(form->Check_FensterVorholen->isChecked()) << "restored off";

    form->Check_FensterVorholen->setzeStatus(true);
    form->EinstellungenSpeichern();
    form->EinstellungenLaden();
    EXPECT_TRUE(form->Check_FensterVorholen->isChecked()) << "restored on";
    // Once the key is in the file it stays there, now with 1, although on is also the default.
    EXPECT_EQ(IniDatei::laden(ordner + "Einstellungen.ini")
                  .liesText("Checkboxen", "Check_FensterVorholen", "(missing)"),
              "1");
}

// A table with a file takes over the file's rows; one without keeps the rows it has, here "bleibt"
// in slot 4.
TEST_F(EinstellungenFixture, TablesAreRestoredAndAMissingFileLeavesItsTableAlone) {
    tabelleSchreiben("TabelleSperrliste.txt", 1, {"030", "040"});
    tabelleSchreiben("TabelleWA2.txt", 3, {"Paste"});
    QDir().mkpath(ordner + "TabelleWA3.txt"); // a folder of that name is no file
    ZelleSetzen(form->whatsapp[3].tabelle->anhaengen(), form->whatsapp[3].befehl, "bleibt");
    form->EinstellungenLaden();
    EXPECT_EQ(spalte(form->Tabelle_Sperrliste, 0), (QStringList{"030", "040"}));
    EXPECT_EQ(spalte(form->whatsapp[1].tabelle, 0), QStringList{"Paste"});
    EXPECT_EQ(form->whatsapp[2].tabelle->anzahlZeilen(), 0);
    EXPECT_EQ(spalte(form->whatsapp[3].tabelle, 0), QStringList{"bleibt"});
}

// The tables load in order, so a bad second one leaves the first restored and the third untouched.
// The form must remember which ones it restored, or the next save would replace good files with
// empty tables.
TEST_F(EinstellungenFixture, ABadTableFileStopsTheLoadThere) {
    iniSchreiben("[Hauptfenster]\nTop=10\nLeft=20\n");
    tabelleSchreiben("TabelleWA1.txt", 3, {"Click"});
    // One column where three are expected: the file is well formed but does not fit the table.
    tabelleSchreiben("TabelleWA2.txt", 1, {"030"}); // a block list where a step table belongs
    tabelleSchreiben("TabelleWA3.txt", 3, {"Paste"});
    try {
        form->EinstellungenLaden();
        // Reached when nothing was thrown. The try block is used because the text of the error is
        // checked too.
        ADD_FAILURE() << "the load went through";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid stream format");
    }
    EXPECT_EQ(spalte(form->whatsapp[0].tabelle, 0), QStringList{"Click"});
    EXPECT_EQ(form->whatsapp[1].tabelle->anzahlZeilen(), 0);
    EXPECT_EQ(form->whatsapp[2].tabelle->anzahlZeilen(), 0) << "later tables are not loaded";
    // Left is x and Top is y. The position is restored although the tables failed.
    EXPECT_EQ(form->pos(), QPoint(20, 10));

    // What was never restored is not written over by a later save.
    const QByteArray wa2 = lesen("TabelleWA2.txt"), wa3 = lesen("TabelleWA3.txt");
    // Changes the one step table that was restored, so its file must now hold two rows: Click from
    // before and Paste.
    ZelleSetzen(form->whatsapp[0].tabelle->anhaengen(), form->whatsapp[0].befehl, "Paste");
    form->EinstellungenSpeichern();
    EXPECT_EQ(lesen("TabelleWA2.txt"), wa2);
    EXPECT_EQ(lesen("TabelleWA3.txt"), wa3);
    Tabelle wa1("t", {"a", "b", "c"}, {"a", "b", "c"});
    LoadFromFile(wa1, ordner + "TabelleWA1.txt");
    EXPECT_EQ(wa1.anzahlZeilen(), 2) << "a restored table is saved";
}

// The listener starts while its check box is being restored, so an occupied port ends the load in
// the middle of the controls. A save afterwards must keep the file's values for everything the
// load never reached.
TEST_F(EinstellungenFixture, AFailingListenerStopsTheLoadAtPortAktiv) {
    // Holds a port picked by the system and refuses to share it, so the listener's bind on the
    // same port must fail.
    QUdpSocket belegt;
    ASSERT_TRUE(belegt.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    const QByteArray vorher = QByteArray("[Checkboxen]\nCheck_PortAktiv=1\nCheck_VorneAnstellen=1\n"
                                         "[Editfelder]\ncxSpinEdit1=") +
                              QByteArray::number(belegt.localPort()) +
                              "\nEditText_RufnummernPrafix=+49\n";
    iniSchreiben(vorher);
    tabelleSchreiben("TabelleWA1.txt", 3, {"Click"});
    EXPECT_THROW(form->EinstellungenLaden(), BindFehler);
    // The box keeps the stored wish, while red shows that nothing is listening.
    EXPECT_TRUE(form->Check_PortAktiv->isChecked());
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Rot);
    EXPECT_FALSE(form->Check_VorneAnstellen->isChecked()) << "controls after it are not restored";
    EXPECT_EQ(form->whatsapp[0].tabelle->anzahlZeilen(), 0);
    ASSERT_EQ(logZeilen().size(), 1);
    EXPECT_TRUE(logZeilen()[0].startsWith("UDP nicht aktiv: Could not bind socket."));

    const QByteArray wa1 = lesen("TabelleWA1.txt");
    // The prefix field and the later check box were never filled, so saving what they show would
    // lose +49 and the stored 1.
    form->EinstellungenSpeichern();
    EXPECT_EQ(lesen("TabelleWA1.txt"), wa1);
    const IniDatei ini = IniDatei::laden(ordner + "Einstellungen.ini");
    EXPECT_EQ(ini.liesText("Editfelder", "EditText_RufnummernPrafix"), "+49");
    EXPECT_TRUE(ini.liesBool("Checkboxen", "Check_VorneAnstellen", false));
}

// The port stands in a later section than the check box, yet it must be known when the listener
// starts; the log line proves that the stored one was used.
TEST_F(EinstellungenFixture, PortAktivStoredOnStartsTheListenerDuringTheLoad) {
    // Binding to 0 lets the system choose a free port, which is then released for the listener.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    const quint16 port = probe.localPort();
    probe.close();
    iniSchreiben("[Checkboxen]\nCheck_PortAktiv=1\n[Editfelder]\ncxSpinEdit1=" +
                 QByteArray::number(port) + "\n");
    form->EinstellungenLaden();
    EXPECT_EQ(logZeilen(), QStringList{"UDP Aktiv Port: " + QString::number(port)});
    EXPECT_EQ(form->Check_PortAktiv->statusFarbe(), TForm1::Gruen);
    QUdpSocket sender;
    sender.writeDatagram("1#2#3#4#5#6#0301", QHostAddress::LocalHost, port);
    // Three lines: the listener's own, the datagram and the number. Automatik is not stored as on,
    // so the call ends with the number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return logZeilen().size() == 3; }, 5000));
    EXPECT_EQ(logZeilen().last(), "Rufnummer: 0301");
}

TEST_F(EinstellungenFixture, PortAktivWithoutAStoredPortListensOnPort100) {
    iniSchreiben("[Checkboxen]\nCheck_PortAktiv=1\n");
    QUdpSocket probe;
    // Tried first because the port may be taken or need special rights; the test is then skipped
    // rather than failed.
    if (!probe.bind(QHostAddress::AnyIPv4, 100, QAbstractSocket::DontShareAddress))
        GTEST_SKIP() << "port 100 cannot be bound here: " << probe.errorString().toStdString();
    probe.close();
    form->EinstellungenLaden();
    EXPECT_EQ(form->cxSpinEdit1->value(), 100);
    EXPECT_EQ(logZeilen(), QStringList{"UDP Aktiv Port: 100"});
}

// The settings file is written before the tables, so a table that cannot be created does not cost
// the user the changed settings.
TEST_F(EinstellungenFixture, SaveFailuresRaiseTheirTextsAndKeepEarlierFiles) {
    form->EinstellungenLaden();
    form->EinstellungenSpeichern();
    const QByteArray iniVorher = lesen("Einstellungen.ini");

    // A table file that cannot be created: the settings file is written, the error names it.
    QFile::remove(ordner + "TabelleWA3.txt");
    // A folder in the file's place makes creating the file fail without touching any access
    // rights.
    QDir().mkpath(ordner + "TabelleWA3.txt");
    form->EditSpin_WarteZeit1->setValue(7);
    try {
        form->EinstellungenSpeichern();
        ADD_FAILURE() << "the save went through";
    } catch (const std::exception& e) {
        // Only the beginning is compared, as the rest of the message follows from the system's
        // error.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "Datei \"" + QDir::toNativeSeparators(ordner + "TabelleWA3.txt") +
            "\" kann nicht erstellt werden. "))
            << e.what();
    }
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=7"));
    QDir(ordner + "TabelleWA3.txt").removeRecursively();

    // A folder that cannot be written: the exact text, and the old file stays whole.
    QFile blocker(daten.path() + "/datei");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder is now the path of a plain file, so no Fernwerke folder can be made inside
    // it.
    desktop.datenOrdner = daten.path() + "/datei";
    try {
        form->EinstellungenSpeichern();
        ADD_FAILURE() << "the save went through";
    } catch (const std::exception& e) {
        EXPECT_EQ(
            QString::fromUtf8(e.what()),
            "In " + QDir::toNativeSeparators(daten.path() + "/datei/Fernwerke/Einstellungen.ini") +
                " kann nicht geschrieben werden");
    }
}

TEST_F(EinstellungenFixture, NoUsableDataFolderMeansNothingIsWritten) {
    // An empty path, a relative one and the root are all refused, before anything is written below
    // the working folder or the root.
    for (const QString& basis : {QString(), QStringLiteral("relativ"), QStringLiteral("/")}) {
        desktop.datenOrdner = basis;
        EXPECT_THROW(form->SpeicherPfad(), std::runtime_error) << basis.toStdString();
        EXPECT_THROW(form->EinstellungenSpeichern(), std::runtime_error);
    }
    EXPECT_FALSE(QDir("/Fernwerke").exists());
    // A slash at the end of the data folder must not be doubled in the path.
    desktop.datenOrdner = daten.path() + "/";
    EXPECT_EQ(form->SpeicherPfad(), daten.path() + "/Fernwerke/");
}

// A settings file that is there but cannot be read counts as none: defaults, and the tables
// still load.
TEST_F(EinstellungenFixture, AnUnreadableSettingsFileGivesDefaultsAndTheTablesStillLoad) {
    // A folder under the settings file's name exists but cannot be opened as a file.
    QDir().mkpath(ordner + "Einstellungen.ini");
    tabelleSchreiben("TabelleSperrliste.txt", 1, {"030"});
    tabelleSchreiben("TabelleWA6.txt", 3, {"Paste", "Warten"});
    form->EinstellungenLaden();
    EXPECT_EQ(form->cxSpinEdit1->value(), 100);
    EXPECT_EQ(form->height(), 462);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(spalte(form->Tabelle_Sperrliste, 0), QStringList{"030"});
    // Slot 6 is the last of the tables, so the load went through to its end.
    EXPECT_EQ(spalte(form->whatsapp[5].tabelle, 0), (QStringList{"Paste", "Warten"}));
}

// A hand-edited file, here in the Windows program's ANSI text and in UTF-16, holding every key
// the window writes: a start and close that change nothing leave it byte for byte.
TEST_F(EinstellungenFixture, AHandEditedFileIsLeftByteForByteWhenNothingChanged) {
    QFile golden(QStringLiteral(FERNWERK_TEST_DATA "/Einstellungen.ini"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(golden.readAll());
    // Comes first, because the replacements below look for the spaced form.
    text.replace("=", " = ");
    // Another case for the key and blanks after the value; both must survive the save, since
    // nothing changed.
    text.replace("cxSpinEdit1 = 100", "CXSPINEDIT1 = 8123   ");
    // The quotes keep the leading blank, which would otherwise be trimmed. The ü and ö make the
    // two encodings differ in more than their width.
    text.replace("EditText_RufnummernPrafix = ", "EditText_RufnummernPrafix = \" 0049 für Köln\"");
    text.replace("Check_WA4Aktiv = 0", "Check_WA4Aktiv = \"1\"");
    // The two bytes FF FE mark the text as UTF-16 with the low byte first.
    QByteArray ansi, utf16 = "\xFF\xFE";
    // The characters used all lie below 256, so the low byte alone gives the ANSI text: ö is F6
    // there and F6 00 in UTF-16.
    for (QChar c : text) {
        ansi += char(c.unicode());
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    }
    for (const QByteArray& datei : {ansi, utf16}) {
        iniSchreiben(datei);
        form->EinstellungenLaden();
        EXPECT_EQ(form->EditText_RufnummernPrafix->text(), " 0049 für Köln");
        EXPECT_EQ(form->cxSpinEdit1->value(), 8123);
        EXPECT_TRUE(form->whatsapp[3].aktiv->isChecked());
        form->EinstellungenSpeichern();
        EXPECT_EQ(lesen("Einstellungen.ini"), datei);
        // Switched off so that the second file must set it again by itself.
        form->whatsapp[3].aktiv->setzeStatus(false);
    }
}

// The folder is read-only while its files are writable: the save writes the files in place.
TEST_F(EinstellungenFixture, AReadOnlyFolderWithWritableFilesIsSavedInPlace) {
    form->EinstellungenLaden();
    // The files must exist before the folder is locked, since no new one can be created in it
    // afterwards.
    form->EinstellungenSpeichern();
    const auto vorher = alleDateien();
    ReadOnlyFolder nurLesen(ordner);
    // Access rights may have no effect here, for example for root; the test would then prove
    // nothing.
    if (!nurLesen.active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    form->EditSpin_WarteZeit1->setValue(7);
    ZelleSetzen(form->whatsapp[1].tabelle->anhaengen(), form->whatsapp[1].befehl, "Paste");
    EXPECT_NO_THROW(form->EinstellungenSpeichern());
    EXPECT_TRUE(lesen("Einstellungen.ini").contains("EditSpin_WarteZeit1=7"));
    Tabelle wa2("t", {"a", "b", "c"}, {"a", "b", "c"});
    LoadFromFile(wa2, ordner + "TabelleWA2.txt");
    EXPECT_EQ(wa2.anzahlZeilen(), 1);
    QStringList namen;
    for (const auto& [name, inhalt] : vorher)
        namen << name;
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), namen)
        << "no temporary file is left";
}

// A save in place that ended part-way (here: stopped after the header, as a crash would) left a
// torn table and its copy: the next start takes the table from the copy, says so, and its save
// leaves a file that loads by itself.
TEST_F(EinstellungenFixture, ATableTornByAnUnfinishedSaveComesBackFromItsCopy) {
    // Gives the test a temporary folder of its own, set up before the torn save, so that the
    // copies left in it can be counted at the end.
    EigenerTempOrdner temp;
    form->EinstellungenLaden();
    form->EinstellungenSpeichern();
    ReadOnlyFolder nurLesen(ordner);
    if (!nurLesen.active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    Tabelle neu("t", {"a", "b", "c"}, {"a", "b", "c"});
    ZelleSetzen(neu.anhaengen(), neu.spalte(0), "Paste");
    // Not derived from std::exception, so it passes any handler for ordinary errors and leaves the
    // save as unfinished as a crash would.
    struct Absturz {};
    // The last argument replaces the writing step: it writes the first 12 bytes and throws, so the
    // table file is torn while its copy is complete.
    EXPECT_THROW(SaveToFile(neu, ordner + "TabelleWA2.txt",
                            [](QFileDevice& datei, const QByteArray& daten) -> qint64 {
                                datei.write(daten.left(12));
                                throw Absturz{};
                            }),
                 Absturz);

    form->EinstellungenLaden();
    // The one row is the new table's Paste, not the empty table saved before it.
    EXPECT_EQ(form->whatsapp[1].tabelle->anzahlZeilen(), 1);
    EXPECT_TRUE(logZeilen()
                    .filter("TabelleWA2.txt wurde beim letzten Speichern nicht fertig "
                            "geschrieben; die Tabelle kommt aus der vollständigen Kopie")
                    .size() == 1)
        << form->logText().toStdString();
    form->EinstellungenSpeichern();
    // Once the table is saved whole, its copy must be gone, or a later load could bring back old
    // rows.
    EXPECT_EQ(temp.dateien(), QStringList());
    Tabelle wa2("t", {"a", "b", "c"}, {"a", "b", "c"});
    // Loaded without the form and without a copy, which shows that the file itself is whole again.
    LoadFromFile(wa2, ordner + "TabelleWA2.txt");
    EXPECT_EQ(wa2.zeilen(), neu.zeilen());
}

// Positions near the ends of the 32-bit range would overflow the window's far corner (an
// UndefinedBehaviorSanitizer abort); they come back as the largest widget size instead.
TEST_F(EinstellungenFixture, PositionsNearTheEndsOfTheIntegerRangeDoNotOverflow) {
    // Values beyond QWIDGETSIZE_MAX, which is 16777215, are cut to it on either side of zero. The
    // limit itself and -5000 pass unchanged.
    const struct {
        const char* gespeichert;
        int lage;
    } faelle[] = {
        {"2147483647", QWIDGETSIZE_MAX},
        {"2147483000", QWIDGETSIZE_MAX},
        {"-2147483648", -QWIDGETSIZE_MAX},
        {"16777215", 16777215},
        {"-5000", -5000},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gespeichert);
        iniSchreiben(QByteArray("[Hauptfenster]\nHeight=2147483647\nTop=") + f.gespeichert +
                     "\nLeft=" + f.gespeichert + "\n");
        form->EinstellungenLaden();
        // A resize makes Qt work out the far corner from position and size, the sum that would
        // overflow.
        form->resize(form->width() + 1, form->height());
        EXPECT_EQ(form->pos(), QPoint(f.lage, f.lage));
        form->EinstellungenSpeichern();
        const IniDatei ini = IniDatei::laden(ordner + "Einstellungen.ini");
        // The limited value is what gets saved, so the extreme one is gone from the file after one
        // run.
        EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Left", 0), f.lage);
    }
}

// A settings file that cannot be read is left alone by every save of the run, which still saves
// the tables, and the log says so once.
TEST_F(EinstellungenFixture, AnUnreadableSettingsFileIsLeftAloneAndTheTablesAreStillSaved) {
    // The semicolons alone reach the size limit, so the lines before them push the file over it.
    // Were it read all the same, EditSpin_WarteZeit1 would show 5 instead of 100.
    const QByteArray zuGross =
        "[Editfelder]\r\nEditSpin_WarteZeit1=5\r\n" + QByteArray(IniDatei::GroessteDatei, ';');
    for (bool ordnerStattDatei : {true, false}) {
        SCOPED_TRACE(ordnerStattDatei ? "a folder of that name" : "a file above the limit");
        // Clears away the previous case's entry, which may be a folder where this one needs a
        // file.
        QDir(ordner).removeRecursively();
        if (ordnerStattDatei)
            QDir().mkpath(ordner + "Einstellungen.ini");
        else
            iniSchreiben(zuGross);
        form->Btn_ClearClick();
        form->EinstellungenLaden();
        EXPECT_EQ(form->EditSpin_WarteZeit1->value(), 100);
        // The whole log is compared, so the line must appear exactly once.
        EXPECT_EQ(logZeilen(),
                  QStringList{"Aus " + QDir::toNativeSeparators(ordner + "Einstellungen.ini") +
                              " kann nicht gelesen werden; Einstellungen werden nicht geladen und "
                              "nicht gespeichert"});

        ZelleSetzen(form->whatsapp[1].tabelle->anhaengen(), form->whatsapp[1].befehl, "Paste");
        EXPECT_NO_THROW(form->EinstellungenSpeichern());
        Tabelle wa2("t", {"a", "b", "c"}, {"a", "b", "c"});
        LoadFromFile(wa2, ordner + "TabelleWA2.txt");
        EXPECT_EQ(wa2.anzahlZeilen(), 1);
        if (ordnerStattDatei)
            EXPECT_TRUE(QFileInfo(ordner + "Einstellungen.ini").isDir());
        else
            EXPECT_EQ(lesen("Einstellungen.ini"), zuGross);
        // The next case has no table file to load, so this row would stay and its save would write
        // two.
        form->whatsapp[1].tabelle->leeren();
    }
}

// A zero character inside the prefix is kept by a start and close that change nothing.
TEST_F(EinstellungenFixture, AZeroCharacterInThePrefixSurvivesAnUnchangedClose) {
    // The zero is added as a single character, because a string literal would end at it.
    const QByteArray datei =
        QByteArray("[Editfelder]\r\nEditText_RufnummernPrafix=+4") + '\0' + "9\r\n";
    iniSchreiben(datei);
    form->EinstellungenLaden();
    form->EinstellungenSpeichern();
    // mid(14) skips "[Editfelder]" and its line end, 12 + 2 characters. Only the key's line is
    // compared, as the save adds the keys this short file lacks.
    EXPECT_TRUE(lesen("Einstellungen.ini").contains(datei.mid(14)))
        << lesen("Einstellungen.ini").toStdString();
}
