// The call as a use case on the recording desktop, without a window: what a datagram becomes
// (log lines, clipboard, result), the block list, the rotation and what the replay learns.
#include "automation/Anrufablauf.h"
#include "model/Zellen.h"
#include "platform/fake/FakeDesktop.h"

#include "support/KlickAnwendungDrucken.h"
#include "support/QtDrucken.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace fernwerk;
using Art = Anrufergebnis::Art;

namespace {

// Keeps what the call reports instead of showing it. "vorher" in ablage marks a clipboard that was
// not written, which an empty number could not be told from otherwise.
struct Bericht : Anrufbericht {
    QStringList zeilen; // shown lines only
    QStringList verpasste;
    QString ablage = QStringLiteral("vorher");
    void zeile(const QString& text, bool zeigen) override {
        if (zeigen)
            zeilen << text;
    }
    void zwischenablage(const QString& nummer) override { ablage = nummer; }
    void verpasst(const QString& nummer, const QString& grund) override {
        verpasste << nummer + QStringLiteral(": ") + grund;
    }
};

// Its number 42 is the one the fixture's own-window check looks for.
const FensterInfo Fernwerk{42, "fernwerk", {}, "Fernwerk V2", 4713};

// The block list, the slot chosen last, the click records and the step tables belong to the
// fixture. Each call runs in a new Anrufablauf that works on them, so rotation, blocking and
// learning carry over from call to call.
struct AnrufablaufFixture : ::testing::Test {
    FakeDesktop desktop;
    Tabelle sperrliste{"Tabelle_Sperrliste", {"Telefonnummer"}, {"Telefonnummer"}};
    std::array<std::unique_ptr<Tabelle>, SlotAnzahl> tabellen;
    int32_t aktivesWhatsapp = 0;
    KlickAnwendungen klickAnwendungen;
    Anrufeinstellungen einstellungen;
    Bericht bericht;

    void SetUp() override {
        for (auto& t : tabellen)
            t = std::make_unique<Tabelle>("Tabelle_WA", QStringList{"Befehl", "X", "Y"},
                                          QStringList{"Befehl", "X", "Y"});
        einstellungen.verzoegerung = {[] { return int64_t{0}; }, [] { return int64_t{0}; }};
    }
    // Slots count from 1 and the arrays from 0, so slot 2 uses tabellen[1]. Columns 0, 1 and 2 are
    // Befehl, X and Y.
    Anrufablauf ablauf() {
        std::array<SchrittTabelle, SlotAnzahl> schritte;
        for (int n = 1; n <= SlotAnzahl; ++n) {
            Tabelle* t = tabellen[static_cast<size_t>(n - 1)].get();
            schritte[static_cast<size_t>(n - 1)] = {n, t, {t, 0}, {t, 1}, {t, 2}};
        }
        return Anrufablauf(desktop, {sperrliste,
                                     {&sperrliste, 0},
                                     aktivesWhatsapp,
                                     klickAnwendungen,
                                     schritte,
                                     [](const FensterInfo& f) { return f.fenster == 42; }});
    }
    // Empties the shown lines and the desktop's record, so each check sees one call. The clipboard
    // and verpasste are kept, and tests that compare them over several cases reset them.
    Anrufergebnis anruf(const QByteArray& daten) {
        bericht.zeilen.clear();
        desktop.aufrufe.clear();
        desktop.getippt.clear();
        return ablauf().anruf(daten, einstellungen, bericht);
    }
    // Turns Automatik on and replaces the whole set of active slots. An empty list means switched
    // on with no slot to choose, which is not the same as Automatik off.
    void automatik(std::initializer_list<int> aktiveSlots) {
        einstellungen.automatik = true;
        einstellungen.aktiv = {};
        for (int n : aktiveSlots)
            einstellungen.aktiv[static_cast<size_t>(n - 1)] = true;
    }
    // Replaces the rows of one slot, numbered from 1. A nullptr leaves the cell unset.
    void schritte(int slot, std::initializer_list<std::array<const char*, 3>> zeilen) {
        Tabelle& t = *tabellen[static_cast<size_t>(slot - 1)];
        t.leeren();
        for (const auto& z : zeilen) {
            const ZeilenHandle h = t.anhaengen();
            for (int i = 0; i < 3; ++i)
                if (z[i])
                    t.setzeZelle(h, i, QString::fromUtf8(z[i]));
        }
    }
    // An unset cell is listed as an empty text, so the result has one entry for each row.
    QStringList gesperrt() const {
        QStringList l;
        for (int i = 0; i < sperrliste.anzahlZeilen(); ++i)
            l << sperrliste.zelle(sperrliste.zeile(i), 0).value_or(QString());
        return l;
    }
};

} // namespace

// How the datagram's number reaches the log and the clipboard; the field and number rules
// themselves are the datagram's own tests.
TEST_F(AnrufablaufFixture, TheDatagramsNumberGoesToTheLogAndTheClipboard) {
    struct Fall {
        QByteArray daten;
        bool voranstellen;
        const char* prefix;
        QStringList zeilen;
        Art art;
    };
    // In the second case "030 12" ends at the blank, loses its leading 0 and gets the prefix:
    // "+4930". A lone "0" with an empty prefix leaves an empty number, which still counts as one
    // and is logged. "Hans" has a seventh field but no digits, so only the UDP line appears. The
    // byte after 0301234 shows as "?" and does not enter the number.
    const Fall faelle[] = {
        {"1#2#3#4#5#6#030#x",
         false,
         "",
         {"UDP: 1#2#3#4#5#6#030#x", "Rufnummer: 030"},
         Art::NurProtokolliert},
        {"1#2#3#4#5#6#030 12",
         true,
         "+49",
         {"UDP: 1#2#3#4#5#6#030 12", "Rufnummer: +4930"},
         Art::NurProtokolliert},
        {"1#2#3#4#5#6#0", true, "", {"UDP: 1#2#3#4#5#6#0", "Rufnummer: "}, Art::NurProtokolliert},
        {"1#2#3#4#5#6",
         false,
         "",
         {"UDP: 1#2#3#4#5#6", "Kein siebtes Feld im Datagramm: keine Rufnummer"},
         Art::KeineNummer},
        {"",
         false,
         "",
         {"UDP: ", "Kein siebtes Feld im Datagramm: keine Rufnummer"},
         Art::KeineNummer},
        {"1#2#3#4#5#6#Hans", false, "", {"UDP: 1#2#3#4#5#6#Hans"}, Art::KeineNummer},
        {"1#2#3#4#5#6#0301234\xE4",
         false,
         "",
         {"UDP: 1#2#3#4#5#6#0301234?", "Rufnummer: 0301234"},
         Art::NurProtokolliert},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.daten.toStdString());
        // Set again for each case, so a call without a number can prove that it left the clipboard
        // alone.
        bericht.ablage = QStringLiteral("vorher");
        einstellungen.voranstellen = f.voranstellen;
        einstellungen.prefix = QString::fromUtf8(f.prefix);
        const Anrufergebnis e = anruf(f.daten);
        EXPECT_EQ(bericht.zeilen, f.zeilen);
        EXPECT_EQ(e.art, f.art);
        // The expected number is taken from the last expected line, behind "Rufnummer: ". For the
        // lone "0" that is an empty text, and the clipboard must then be empty, not "vorher".
        const QString nummer = f.art == Art::KeineNummer
                                   ? QString()
                                   : f.zeilen.last().mid(QString("Rufnummer: ").size());
        EXPECT_EQ(e.nummer, nummer);
        EXPECT_EQ(bericht.ablage, f.art == Art::KeineNummer ? "vorher" : nummer);
    }
    EXPECT_TRUE(gesperrt().isEmpty()) << "Automatik off: no block list";
    EXPECT_EQ(aktivesWhatsapp, 0) << "Automatik off: no rotation";
    EXPECT_TRUE(bericht.verpasste.isEmpty());
}

// A datagram's line breaks and control characters cannot forge log lines: the "UDP: " line shows
// them written out; the number is taken as before.
TEST_F(AnrufablaufFixture, ControlCharactersOfADatagramShowAsEscapesOnItsOneLogLine) {
    // The case with the zero byte gives its length, 12 for the six fields, 3 for 030, 1 for the
    // zero byte and 2 for "#4", because a plain literal would end at the zero. In the last case
    // the sender's own backslash and n stay as they are; only real control characters are written
    // out.
    const struct {
        QByteArray daten;
        const char* zeile;
        const char* nummer;
    } faelle[] = {
        {"1#2#3#4#5#6#0301234\n<12:00:00:000>: Rufnummer: 0999999#",
         "UDP: 1#2#3#4#5#6#0301234\\n<12:00:00:000>: Rufnummer: 0999999#", "0301234"},
        {"1#2#3#4#5#6#030\r\n", "UDP: 1#2#3#4#5#6#030\\r\\n", "030"},
        {"1#2#3#4#5#6#\a030\t\x1b[2J\x7f", "UDP: 1#2#3#4#5#6#\\x07030\\t\\x1b[2J\\x7f", "030"},
        {QByteArray("1#2#3#4#5#6#030\0#4", 18), "UDP: 1#2#3#4#5#6#030\\x00#4", "030"},
        {"1#2#3#4#5#6#0301 \\n", "UDP: 1#2#3#4#5#6#0301 \\n", "0301"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        anruf(f.daten);
        // Exactly two lines are expected. A line break taken over from the datagram would not add
        // an entry here, but it would differ from the written-out text.
        EXPECT_EQ(bericht.zeilen, (QStringList{f.zeile, QStringLiteral("Rufnummer: ") + f.nummer}));
        EXPECT_EQ(bericht.ablage, f.nummer);
    }
}

// Every way a call can end, with the result the window shows and what it leaves in the models.
TEST_F(AnrufablaufFixture, EachEndOfACallGivesItsResult) {
    struct Fall {
        const char* was;
        // Changes one thing in the common setup to bring about this end of the call.
        std::function<void()> vorher;
        Art art;
        const char* letzteZeile;
        const char* verpasst; // nullptr: nothing missed
        // 0 means that no slot was chosen; the rotation must then stay where it was.
        int32_t slot;
        bool gesperrt; // the number entered the block list
    };
    // Being stopped by the gate differs from having no input on the session: the slot is already
    // chosen, so the result names 2 and the rotation has moved. Both report a missed call and
    // leave the number off the block list. In the blocked case the number is on the list
    // beforehand, so it is there afterwards without a new row.
    const Fall faelle[] = {
        {"typed", [] {}, Art::Getippt, "Whatsapp 2: 030 eingetippt in „Ziel“", nullptr, 2, true},
        {"no active slot", [&] { automatik({}); }, Art::KeinSlot, "Kein Whatsapp Aktiv",
         "030: kein Whatsapp aktiv", 0, false},
        {"blocked", [&] { sperrliste.setzeZelle(sperrliste.anhaengen(), 0, "030"); }, Art::Gesperrt,
         "Rufnummer030 gesperrt.", nullptr, 0, true},
        {"no input on this session",
         [&] { einstellungen.ohneEingabe = QStringLiteral("Wayland-Sitzung ohne GNOME"); },
         Art::NichtGetippt, "Rufnummer: 030", "030: Wayland-Sitzung ohne GNOME", 0, false},
        {"stopped by the gate", [&] { desktop.fokus = Fernwerk; }, Art::NichtGetippt,
         "Whatsapp 2: Schritt 1 abgebrochen, Fokus liegt auf dem Fernwerk-Fenster. Vor „Paste“ "
         "einen Klick in das Eingabefeld des Messengers aufnehmen.",
         "030: Fokus liegt auf dem Fernwerk-Fenster", 2, false},
        {"Automatik off", [&] { einstellungen.automatik = false; }, Art::NurProtokolliert,
         "Rufnummer: 030", nullptr, 0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        sperrliste.leeren();
        aktivesWhatsapp = 0;
        bericht.verpasste.clear();
        // Focus and uncovered window are the same again, so a Paste row without a click may type.
        // The gate case moves the focus away.
        desktop.fokus = desktop.unbedeckt;
        einstellungen.ohneEingabe.reset();
        einstellungen.sperreAn = true;
        automatik({2});
        schritte(2, {{"Paste", nullptr, nullptr}});
        // Has to come after the defaults, since it overrides some of them, such as the active
        // slots or the Automatik switch.
        f.vorher();
        const Anrufergebnis e = anruf("1#2#3#4#5#6#030");
        EXPECT_EQ(e.art, f.art);
        EXPECT_EQ(e.nummer, "030");
        EXPECT_EQ(e.slot, f.slot);
        // The rotation started at 0, so it must now hold the slot the result names, including 0
        // where none was chosen.
        EXPECT_EQ(aktivesWhatsapp, f.slot);
        ASSERT_FALSE(bericht.zeilen.isEmpty());
        EXPECT_EQ(bericht.zeilen.last(), QString::fromUtf8(f.letzteZeile));
        EXPECT_EQ(bericht.verpasste,
                  f.verpasst ? QStringList{QString::fromUtf8(f.verpasst)} : QStringList{});
        EXPECT_EQ(gesperrt(), f.gesperrt ? QStringList{"030"} : QStringList{});
        EXPECT_EQ(desktop.getippt, f.art == Art::Getippt ? "030" : "");
        EXPECT_EQ(e.getipptIn.has_value(), f.art == Art::Getippt);
        // Only a typed call adds a row. The list was emptied for the case, so that row is number
        // 0; the blocked case has an entry but reports no new one.
        EXPECT_EQ(e.neueSperrzeile.has_value(), f.art == Art::Getippt);
        if (e.neueSperrzeile) {
            EXPECT_EQ(e.neueSperrzeile->row(), 0);
        }
    }
}

TEST_F(AnrufablaufFixture, RotationTakesTheActiveSlotsInTurn) {
    // The slots have no steps, so the line about the chosen slot is the last one shown. Starting
    // from 0 the rotation takes 2, then 5, and wraps to 2 again.
    automatik({2, 5});
    QStringList gewaehlt;
    for (int i = 0; i < 4; ++i) {
        anruf("1#2#3#4#5#6#030");
        gewaehlt << bericht.zeilen.last();
    }
    EXPECT_EQ(gewaehlt, (QStringList{"Aktives Whatsapp: 2", "Aktives Whatsapp: 5",
                                     "Aktives Whatsapp: 2", "Aktives Whatsapp: 5"}));
    // The last slot was 5, which is no longer active. No active slot follows it, so the search
    // wraps round to 1.
    automatik({1, 2, 3});
    anruf("1#2#3#4#5#6#030");
    EXPECT_EQ(bericht.zeilen.last(), "Aktives Whatsapp: 1");
}

TEST_F(AnrufablaufFixture, BlockListLetsANumberThroughOnceAndHoldsTheRotation) {
    automatik({1, 2});
    schritte(1, {{"Paste", nullptr, nullptr}});
    schritte(2, {{"Paste", nullptr, nullptr}});
    einstellungen.sperreAn = true;
    // Gathers the lines of all three calls, since anruf empties the report each time.
    QStringList zeilen;
    for (const char* daten : {"1#2#3#4#5#6#030", "1#2#3#4#5#6#030", "1#2#3#4#5#6#040"}) {
        anruf(daten);
        zeilen << bericht.zeilen;
    }
    // The second 030 is refused before a slot is chosen, so no "Aktives Whatsapp" line follows it.
    // 040 therefore gets slot 2, the one after the first call's slot.
    EXPECT_EQ(zeilen, (QStringList{"UDP: 1#2#3#4#5#6#030", "Rufnummer: 030", "Aktives Whatsapp: 1",
                                   "Whatsapp 1: 030 eingetippt in „Ziel“", "UDP: 1#2#3#4#5#6#030",
                                   "Rufnummer: 030", "Rufnummer030 gesperrt.",
                                   "UDP: 1#2#3#4#5#6#040", "Rufnummer: 040", "Aktives Whatsapp: 2",
                                   "Whatsapp 2: 040 eingetippt in „Ziel“"}));
    EXPECT_EQ(gesperrt(), (QStringList{"030", "040"}));

    // Switched off, the list neither refuses nor learns.
    einstellungen.sperreAn = false;
    anruf("1#2#3#4#5#6#030");
    anruf("1#2#3#4#5#6#050");
    // getippt is emptied at each call and holds only the second number. The unchanged list below
    // shows that 050 was typed without being entered.
    EXPECT_EQ(desktop.getippt, "050");
    EXPECT_EQ(gesperrt(), (QStringList{"030", "040"}));
}

// A number enters the block list only once it has been typed: a call that found no active slot,
// or a slot without a Paste row, lets the same caller through the next time.
TEST_F(AnrufablaufFixture, ANumberIsBlockedOnlyOnceItWasTyped) {
    einstellungen.sperreAn = true;
    automatik({});
    EXPECT_EQ(anruf("1#2#3#4#5#6#030").art, Art::KeinSlot);
    automatik({4});
    // The steps run through, but nothing is typed. The call ends as NichtGetippt, the number stays
    // off the list, and the next call with a Paste row gets through.
    schritte(4, {{"Warten", "1", nullptr}});
    EXPECT_EQ(anruf("1#2#3#4#5#6#030").art, Art::NichtGetippt);
    EXPECT_TRUE(gesperrt().isEmpty());
    schritte(4, {{"Paste", nullptr, nullptr}});
    EXPECT_EQ(anruf("1#2#3#4#5#6#030").art, Art::Getippt);
    EXPECT_EQ(anruf("1#2#3#4#5#6#030").art, Art::Gesperrt);
    EXPECT_EQ(gesperrt(), QStringList{"030"});
    // verpasste collects over all four calls, so the single entry comes from the first one, which
    // found no active slot.
    EXPECT_EQ(bericht.verpasste, QStringList{"030: kein Whatsapp aktiv"})
        << "a slot without a Paste row misses nothing";
}

// A point clicked without a record learns its application from a call that reached it; a
// recorded point keeps its record.
TEST_F(AnrufablaufFixture, APointWithoutARecordLearnsItsApplicationFromATypedCall) {
    automatik({1});
    schritte(1, {{"Click", "100", "200"}, {"Paste", nullptr, nullptr}});
    anruf("1#2#3#4#5#6#030");
    // mid(3) passes over the UDP, number and slot lines. The learning is reported after the
    // typing, since it depends on the typing having reached the same window.
    EXPECT_EQ(bericht.zeilen.mid(3),
              (QStringList{"Whatsapp 1: 030 eingetippt in „Ziel“",
                           "Whatsapp 1: Klickpunkt 100,200 gehört zu „Ziel“ (gemerkt)"}));
    ASSERT_EQ(klickAnwendungen.size(), 1u);
    // The record is kept under slot, x and y, so the same coordinates in another slot are a
    // different point.
    EXPECT_EQ(klickAnwendungen.begin()->first, (KlickPunkt{1, 100, 200}));
    EXPECT_EQ(klickAnwendungen.begin()->second.anwendung, "Ziel");
    anruf("1#2#3#4#5#6#040");
    // The point now has its record. The second call ends with the typing line and reports nothing
    // as learnt again.
    EXPECT_EQ(bericht.zeilen.last(), "Whatsapp 1: 040 eingetippt in „Ziel“");
}

// The delays and the debug switch are asked again for every key and every debug line: a change
// while a number is typed applies from the next key.
TEST_F(AnrufablaufFixture, DelaysAndDebugAreAskedAgainForEveryKey) {
    automatik({1});
    schritte(1, {{"Paste", nullptr, nullptr}});
    // After the first key is down, the key's hold grows and the debug lines go on.
    int64_t druck = 0;
    // exchange hands out the old value and stores the raised one, so the answers run 0, 20, 40. A
    // delay read once per call would stay at 0.
    einstellungen.verzoegerung = {[&] { return std::exchange(druck, druck + 20); },
                                  [] { return int64_t{0}; }};
    // Becomes true once the first hold has been asked for. The line for key 1 is decided before
    // that and is left out, while keys 2 and 3 get theirs.
    einstellungen.debug = [&] { return druck > 0; };
    desktop.tick = 1000;
    anruf("1#2#3#4#5#6#123");
    EXPECT_EQ(desktop.getippt, "123");
    EXPECT_EQ(bericht.zeilen.filter("Taste"),
              (QStringList{"Taste 2 gedrückt.", "Taste 3 gedrückt."}));
}
