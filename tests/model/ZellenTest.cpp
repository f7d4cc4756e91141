#include "model/Zellen.h"

#include <gtest/gtest.h>

using namespace fernwerk;

namespace {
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
    ZeilenHandle ohneWert = t.anhaengen();
    EXPECT_EQ(ZeileSuchen(t, 0, "123"), zeilen[2]);
    EXPECT_EQ(ZeileSuchen(t, 0, QString()), ohneWert);
    EXPECT_FALSE(ZeileSuchen(t, 0, "12").isValid());
}
