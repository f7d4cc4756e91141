/*
 * Checks what comes back when settings are read: integers, booleans and texts, with defaults for
 * missing or invalid ones. The table tests put every row into one file under a numbered key, load
 * it once and look each key up again. Further tests cover the length limit for texts, repeated
 * sections and keys, and the size limit for files. The last one measures memory as growth of the
 * process's peak, so the peak has to be reset before each load.
 */
#include "IniFixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>

using namespace fernwerk;

namespace {

struct ZahlFall {
    const char* gespeichert; // the bytes after "key="
    bool gueltig;
    // Counts only when gueltig is true; otherwise the reader must return the caller's default.
    int32_t wert;
};

// The rule these rows pin down: an optional single sign, then decimal digits or up to eight hex
// digits behind 0x, 0X, x, X or $. Decimals must fit 32 bits signed, so 2147483648 is invalid. Hex
// digits are taken as a 32-bit pattern: 0xFFFFFFFF is -1, and -$FFFFFFFF is 1.
const ZahlFall zahlFaelle[] = {
    {"2", true, 2},
    {"0", true, 0},
    {"true", false, 0},
    {"0x1FA3", true, 8099},
    {"0X1fa3", true, 8099},
    {"$1FA3", true, 8099},
    {"x1FA3", true, 8099},
    {"X1FA3", true, 8099},
    {"0x", false, 0},
    {"$", false, 0},
    {"x", false, 0},
    {"8123abc", false, 0},
    {"", false, 0},
    {"   42", true, 42},
    {"\"   42\"", true, 42}, // blanks the file layer leaves to the integer rule
    {"\"42 \"", false, 0},
    {"'7'", true, 7},
    {"+42", true, 42},
    {"-42", true, -42},
    {"--42", false, 0},
    {"+-42", false, 0},
    {"- 42", false, 0},
    {"-", false, 0},
    {"00042", true, 42},
    {"1 2", false, 0},
    {"1.5", false, 0},
    {"0b101", false, 0},
    {"\xD9\xA4\xD9\xA2", false, 0}, // Arabic-Indic digits are no digits here
    {"2147483647", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"0x7FFFFFFF", true, INT32_MAX},
    {"0x80000000", true, INT32_MIN},
    {"0xFFFFFFFF", true, -1},
    {"$0000000F", true, 15},
    {"0x100000000", false, 0},
    {"0x000000001", false, 0}, // nine digits, whatever their value
    {"-0x10", true, -16},
    {"+$10", true, 16},
    {"-$FFFFFFFF", true, 1},
    {"-x80000000", true, INT32_MIN},
    {"0x1G", false, 0},
    {"0x-1", false, 0},
    {"$ 1", false, 0},
};

} // namespace

TEST_F(IniFixture, IntegerRuleDecidesNumbersAndBooleans) {
    QByteArray datei = "[Editfelder]\r\n";
    for (size_t i = 0; i < std::size(zahlFaelle); ++i)
        datei += "k" + QByteArray::number(qulonglong(i)) + "=" + zahlFaelle[i].gespeichert + "\r\n";
    const IniDatei ini = ladeMit(datei);

    for (size_t i = 0; i < std::size(zahlFaelle); ++i) {
        const ZahlFall& f = zahlFaelle[i];
        const QString key = "k" + QString::number(i);
        // The default 100 marks a refusal, as no valid row has that value: "8123abc" must give
        // 100, not 8123.
        const int32_t erwartet = f.gueltig ? f.wert : 100;
        EXPECT_EQ(ini.liesGanzzahl("Editfelder", key, 100), erwartet) << f.gespeichert;
        // Reading with both defaults tells a parsed value from a fallback: "2" is true either way,
        // while the invalid "true" follows whichever default is passed.
        EXPECT_EQ(ini.liesBool("Editfelder", key, false), f.gueltig && f.wert != 0)
            << f.gespeichert;
        EXPECT_EQ(ini.liesBool("Editfelder", key, true), !f.gueltig || f.wert != 0)
            << f.gespeichert;
    }
    EXPECT_EQ(ini.liesGanzzahl("Editfelder", "fehlt", 100), 100);
    EXPECT_EQ(ini.liesGanzzahl("Fehlt", "k0", -7), -7);
    EXPECT_TRUE(ini.liesBool("Fehlt", "k0", true));
}

TEST_F(IniFixture, TextsAreTrimmedAndUnquotedOnRead) {
    struct Fall {
        const char* gespeichert;
        const char* gelesen;
    };
    // Blanks outside go first, then one pair of equal quotes; blanks inside that pair stay. A lone
    // or mismatched quote is part of the text.
    const Fall faelle[] = {
        {"  Hallo Welt \t", "Hallo Welt"},
        {"\"  mit Rand  \"", "  mit Rand  "},
        {"'einfach'", "einfach"},
        {"\"\"", ""},
        {"\"'innen'\"", "'innen'"},
        {"\"offen", "\"offen"},
        {"\"gemischt'", "\"gemischt'"},
        {"\"", "\""},
        {"a\"b\"", "a\"b\""},
        {"a=b", "a=b"},
        {"Pr\xC3\xA4"
         "fix \xE2\x82\xAC",
         "Pr\xC3\xA4"
         "fix \xE2\x82\xAC"},
        {"", ""},
    };
    QByteArray datei = "[Editfelder]\n";
    // The blanks before the key and before '=' are no part of the name that is looked up.
    for (size_t i = 0; i < std::size(faelle); ++i)
        datei += "  t" + QByteArray::number(qulonglong(i)) + " =" + faelle[i].gespeichert + "\n";
    const IniDatei ini = ladeMit(datei);

    for (size_t i = 0; i < std::size(faelle); ++i)
        EXPECT_EQ(ini.liesText("Editfelder", "t" + QString::number(i), "vorgabe"),
                  QString::fromUtf8(faelle[i].gelesen))
            << faelle[i].gespeichert;
    EXPECT_EQ(ini.liesText("Editfelder", "fehlt", "vorgabe"), "vorgabe");
    EXPECT_EQ(ini.liesText("Editfelder", "fehlt"), QString());
}

TEST_F(IniFixture, TextsAreCutToTheirFirst2047Characters) {
    const QString lang = QString(1000, 'a') + QString(1000, 'b') + QString(1000, 'c');
    const QString genau = QString(2047, 'g');
    // a character outside the BMP whose second half would be character 2048
    const QString paar = QString(2046, 'p') + QString::fromUcs4(U"\U0001F600") + "z";
    const IniDatei ini =
        ladeMit("[Editfelder]\r\nlang=" + lang.toUtf8() + "\r\ngenau=" + genau.toUtf8() +
                "\r\nquote=\"" + lang.toUtf8() + "\"\r\npaar=" + paar.toUtf8() + "\r\n");

    EXPECT_EQ(ini.liesText("Editfelder", "lang", ""), lang.left(2047));
    EXPECT_EQ(ini.liesText("Editfelder", "genau", ""), genau);
    // The quotes come off before the cut; they do not use up two of the 2047 characters.
    EXPECT_EQ(ini.liesText("Editfelder", "quote", ""), lang.left(2047));
    // Cutting at 2047 would leave half of the surrogate pair, so the whole character goes and 2046
    // remain.
    EXPECT_EQ(ini.liesText("Editfelder", "paar", ""), paar.left(2046));
}

TEST_F(IniFixture, NamesMatchWithoutCaseAndTheFirstOccurrenceWins) {
    IniDatei ini = ladeMit("Top=5\r\n"
                           "[checkboxen]\r\n"
                           "CHECK_AUTOMATIK = 1\r\n"
                           "check_automatik=0\r\n"
                           "[Hauptfenster]\r\n"
                           "[CHECKBOXEN]\r\n"
                           "Check_WA1Aktiv=1\r\n"
                           "Check_Automatik=0\r\n");

    EXPECT_TRUE(ini.liesBool("Checkboxen", "Check_Automatik", false));
    EXPECT_FALSE(ini.liesBool("Checkboxen", "Check_WA1Aktiv", false))
        << "only the first section of a name counts";
    EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Top", 0), 0)
        << "a key before every section belongs to none";

    // Only the first match changes. Its line keeps its own spelling and the blank before '=', and
    // the duplicate below it stays.
    ini.schreibeBool("Checkboxen", "check_Automatik", false);
    // The first section lacks this key, so a new line is added there in the caller's spelling,
    // although the later [CHECKBOXEN] has one.
    ini.schreibeBool("checkboxen", "check_wa1aktiv", true);
    ini.speichern();
    EXPECT_EQ(inhalt(), "Top=5\r\n"
                        "[checkboxen]\r\n"
                        "CHECK_AUTOMATIK =0\r\n"
                        "check_automatik=0\r\n"
                        "check_wa1aktiv=1\r\n"
                        "[Hauptfenster]\r\n"
                        "[CHECKBOXEN]\r\n"
                        "Check_WA1Aktiv=1\r\n"
                        "Check_Automatik=0\r\n");
    // With true as the default, false can only have come from the file.
    EXPECT_FALSE(IniDatei::laden(pfad).liesBool("CheckBoxen", "Check_Automatik", true));
}

namespace {

// Resets the peak resident size that getrusage reports to the current size (Linux 4.0 on).
bool spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // flush sends the buffered byte on, so a refusal by the kernel shows up in the result.
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

qint64 spitzeBytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Linux gives ru_maxrss in KiB.
    return qint64(r.ru_maxrss) * 1024;
}

} // namespace

// A settings file larger than any the program writes is refused as unreadable before it is read;
// the largest accepted one, of nothing but line breaks (the costliest content per byte), reads
// within 256 bytes of memory per line.
TEST_F(IniFixture, AFileAboveTheLimitIsRefusedAndTheLargestAcceptedOneStaysSmall) {
    if (!spitzeZuruecksetzen())
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    const qint64 grenze = IniDatei::GroessteDatei;
    const struct {
        qint64 groesse;
        bool gelesen;
        qint64 erlaubt;
    } faelle[] = {
        {8 * 1024 * 1024, false, 1024 * 1024},
        {grenze + 1, false, 1024 * 1024},
        {grenze, true, 256 * grenze},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.groesse);
        legeAn(QByteArray(f.groesse, '\n'));
        // After legeAn: its buffer, as large as the file, would otherwise already be in the peak
        // and hide the growth of the load.
        ASSERT_TRUE(spitzeZuruecksetzen());
        const qint64 vorher = spitzeBytes();
        bool gelesen = true;
        try {
            const IniDatei ini = IniDatei::laden(pfad);
            EXPECT_EQ(ini.liesGanzzahl("A", "k", 7), 7);
        } catch (const IniFehler& e) {
            gelesen = false;
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Aus " + QDir::toNativeSeparators(pfad) + " kann nicht gelesen werden");
        }
        // A peak does not fall when ini is destroyed, so its memory still counts here.
        const qint64 zuwachs = spitzeBytes() - vorher;
        EXPECT_EQ(gelesen, f.gelesen);
        EXPECT_LE(zuwachs, f.erlaubt) << "peak growth " << zuwachs / 1024 << " KiB";
        std::printf("%lld bytes of line breaks: peak growth %lld KiB\n",
                    static_cast<long long>(f.groesse), static_cast<long long>(zuwachs / 1024));
    }
}
