/*
 * Checks reading and writing cells through row handles, and finding a row by its text. Cell texts
 * are converted to 32-bit integers or rejected with an exception, while unset cells and handles
 * without a row read as empty text and zero. The row lookup is tried on a small fixed table first,
 * then compared with a plain search after each of many pseudo-random changes.
 */
#include "model/Zellen.h"

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {
// The table is a QObject and can be neither copied nor moved. Returning the unnamed object builds
// it directly in the caller's variable; a named local would not compile.
Tabelle schrittTabelle() {
    return Tabelle("Tabelle_WA1", {"Tabelle_WA1_Befehl", "Tabelle_WA1_X", "Tabelle_WA1_Y"},
                   {"Befehl", "X:", "Y:"});
}
} // namespace

TEST(ZelleZahl, ConvertsDecimalIntegersAndRejectsEverythingElse) {
    struct Fall {
        const char* text;
        bool ok;
        int32_t wert;
    };
    // Both ends of int32_t convert, and the values one past them must throw instead of wrapping.
    // Where ok is false, wert is not looked at.
    const Fall faelle[] = {
        {"500", true, 500},
        {"-12", true, -12},
        {"+7", true, 7},
        {"0", true, 0},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {" 5", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
    };
    Tabelle t = schrittTabelle();
    ZeilenHandle z = t.anhaengen();
    for (const Fall& f : faelle) {
        ZelleSetzen(z, t.spalte(1), QString::fromUtf8(f.text));
        if (f.ok)
            EXPECT_EQ(ZelleZahl(z, t.spalte(1)), f.wert) << f.text;
        else
            EXPECT_THROW(ZelleZahl(z, t.spalte(1)), KonvertierungsFehler) << f.text;
    }
}

TEST(Zellen, UnsetCellsAndMissingRowsReadAsEmptyAndZero) {
    Tabelle t = schrittTabelle();
    ZeilenHandle z = t.anhaengen();
    EXPECT_EQ(ZelleText(z, t.spalte(0)), QString());
    // Unset reads as 0, whereas a cell holding "" throws, as the conversion test expects.
    EXPECT_EQ(ZelleZahl(z, t.spalte(1)), 0);
    EXPECT_FALSE(t.zelle(z, 1).has_value());
    ZelleSetzen(z, t.spalte(1), QString());
    EXPECT_TRUE(t.zelle(z, 1).has_value()) << "an empty text stays distinct from unset";

    ZeilenHandle keine;
    ZelleSetzen(keine, t.spalte(0), "x");
    EXPECT_EQ(ZelleText(keine, t.spalte(0)), QString());
    EXPECT_EQ(ZelleZahl(keine, t.spalte(0)), 0);
}

TEST(ZeileSuchen, FindsTheFirstExactMatchOnly) {
    Tabelle t("Tabelle_Sperrliste", {"Tabelle_SperrlisteTelefonnummer"}, {"Telefonnummer"});
    EXPECT_FALSE(ZeileSuchen(t, 0, "123").isValid());
    const char* werte[] = {"123 ", "0123", "123", "123"};
    std::vector<ZeilenHandle> zeilen;
    for (const char* w : werte) {
        zeilen.push_back(t.anhaengen());
        ZelleSetzen(zeilen.back(), t.spalte(0), w);
    }
    // This row's cell is never written, yet a search for empty text finds it: unset counts as
    // empty there.
    ZeilenHandle ohneWert = t.anhaengen();
    EXPECT_EQ(ZeileSuchen(t, 0, "123"), zeilen[2]);
    EXPECT_EQ(ZeileSuchen(t, 0, QString()), ohneWert);
    EXPECT_FALSE(ZeileSuchen(t, 0, "12").isValid());
}

// The lookup answers from an index kept beside the rows; whatever happens to the table, it
// must give what a search from the top gives.
TEST(ZeileSuchen, AgreesWithASearchFromTheTopThroughEveryKindOfChange) {
    Tabelle t = schrittTabelle();
    const QString texte[] = {"", "a", "b", "c"};
    // The reference answer: the first row in the current, possibly sorted, order whose text
    // matches, or -1. Unset cells count as empty text.
    auto vonOben = [&](int spalte, const QString& text) {
        for (int i = 0; i < t.anzahlZeilen(); ++i)
            if (t.zelle(t.zeile(i), spalte).value_or(QString()) == text)
                return i;
        return -1;
    };
    // One value of n in five gives an unset cell, the rest pick a text: 9 gives unset, 6 gives
    // "b", 8 gives "".
    auto wert = [&](uint32_t n) -> Zelle {
        return n % 5 == 4 ? std::nullopt : Zelle(texte[n % 4]);
    };
    uint32_t zufall = 12345; // fixed sequence: every run checks the same changes
    // Advances the state, wrapping at 32 bits, and returns it without its low 8 bits. In such a
    // generator the lowest bits repeat after very few steps, which the small remainders taken
    // below would expose.
    auto naechste = [&] { return zufall = zufall * 1103515245u + 12345u, zufall >> 8; };

    for (int schritt = 0; schritt < 3000; ++schritt) {
        const uint32_t art = naechste() % 100;
        const int zeilen = t.anzahlZeilen();
        const int position = zeilen ? static_cast<int>(naechste() % zeilen) : 0;
        // art is a percentage: below 30 appends, up to 79 writes a cell, up to 89 deletes, up to
        // 94 changes the sort, up to 97 replaces all rows, and 98 or 99 empties. An empty table
        // always gets a row, so the other branches have one to work on.
        if (art < 30 || zeilen == 0) {
            ZeilenHandle z = t.anhaengen();
            t.setzeZelle(z, 0, wert(naechste()));
        } else if (art < 80) {
            t.setzeZelle(t.zeile(art < 60 ? position : zeilen - 1), naechste() % 3,
                         wert(naechste()));
        } else if (art < 90) {
            t.loeschen(t.zeile(position));
        } else if (art < 95) {
            // Of 90 to 94, the odd values sort by column 0 and the even ones end the sort.
            t.setzeSortierung(art % 2 ? std::vector<SortSchluessel>{{0, Qt::DescendingOrder}}
                                      : std::vector<SortSchluessel>{});
        } else if (art < 98) {
            // Zero to five new rows, so a replacement can also leave the table empty.
            std::vector<TabellenZeile> neu(naechste() % 6);
            for (auto& z : neu)
                z.zellen = {wert(naechste()), wert(naechste()), wert(naechste())};
            t.ersetzeZeilen(std::move(neu));
        } else {
            t.leeren();
        }
        for (int spalte = -1; spalte <= 3; ++spalte)
            for (const QString& text : texte) {
                // Columns -1 and 3 do not exist and read as empty in every row: empty text finds
                // row 0 if there is a row, any other text finds nothing.
                const int erwartet = spalte < 0 || spalte > 2
                                         ? (text.isEmpty() && t.anzahlZeilen() ? 0 : -1)
                                         : vonOben(spalte, text);
                ASSERT_EQ(t.erstePosition(spalte, text), erwartet)
                    << "step " << schritt << ", column " << spalte << ", text '"
                    << text.toStdString() << "'";
                // On a miss erwartet is -1, so the search must return a handle equal to the one
                // zeile(-1) gives.
                ASSERT_EQ(ZeileSuchen(t, spalte, text), t.zeile(erwartet));
            }
    }
}
