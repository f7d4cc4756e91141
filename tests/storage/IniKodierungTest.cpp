// Settings files in the encodings the Windows program's profile functions leave (ANSI text, or
// UTF-16LE behind a byte order mark) and the UTF-8 this program writes: read right, left byte for
// byte when nothing changes, and changed in their own encoding.
#include "IniFixture.h"

#include <functional>

using namespace fernwerk;

namespace {

using Kodierung = IniDatei::Kodierung;

QByteArray utf16Le(const QString& text) {
    QByteArray b;
    for (QChar c : text)
        b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
    return b;
}

QByteArray utf16Be(const QString& text) {
    QByteArray b;
    for (QChar c : text)
        b += char(c.unicode() >> 8), b += char(c.unicode() & 0xFF);
    return b;
}

// Only what these texts hold: ASCII, Latin-1 letters and the euro sign at 0x80.
QByteArray windows1252(const QString& text) {
    QByteArray b;
    for (QChar c : text) {
        EXPECT_TRUE(c.unicode() < 0x100 || c == u'€') << "no such character in the test";
        b += c == u'€' ? '\x80' : char(c.unicode());
    }
    return b;
}

struct Fall {
    const char* name;
    Kodierung kodierung;
    std::function<QByteArray(const QString&)> kodieren;
};

const Fall faelle[] = {
    {"UTF-8", Kodierung::Utf8, [](const QString& t) { return t.toUtf8(); }},
    {"UTF-8 with BOM", Kodierung::Utf8MitBom,
     [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    {"UTF-16LE with BOM", Kodierung::Utf16LeMitBom,
     [](const QString& t) { return "\xFF\xFE" + utf16Le(t); }},
    {"Windows-1252", Kodierung::Windows1252, windows1252},
    {"UTF-16LE without BOM", Kodierung::Utf16Le, utf16Le},
    {"UTF-16BE with BOM", Kodierung::Utf16BeMitBom,
     [](const QString& t) { return "\xFE\xFF" + utf16Be(t); }},
    {"UTF-16BE without BOM", Kodierung::Utf16Be, utf16Be},
};

// Edited by hand: blanks around '=', a key in capitals, quotes, trailing blanks, a comment with
// umlauts, one line ending in LF alone among CRLF, and no line break after the last line.
const QString vonHand = QStringLiteral("; Grüße vom Administrator\r\n"
                                       "[Checkboxen]\r\n"
                                       "Check_Automatik = 1   \r\n"
                                       "Check_WA1Aktiv=\"0\"\n"
                                       "[Editfelder]\r\n"
                                       "CXSPINEDIT1 = 8123\r\n"
                                       "EditText_RufnummernPrafix = \"+49 Präfix € \"\r\n"
                                       "\r\n"
                                       "[Hauptfenster]\r\n"
                                       "Height=462");

void schreibeGleicheWerte(IniDatei& ini) {
    ini.schreibeBool("Checkboxen", "Check_Automatik", true);
    ini.schreibeBool("Checkboxen", "Check_WA1Aktiv", false);
    ini.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 8123);
    ini.schreibeText("Editfelder", "EditText_RufnummernPrafix", "+49 Präfix € ");
    ini.schreibeGanzzahl("Hauptfenster", "Height", 462);
}

} // namespace

TEST_F(IniFixture, EachEncodingIsReadRightAndKeptByteForByteWhenNothingChanges) {
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QByteArray datei = f.kodieren(vonHand);
        IniDatei ini = ladeMit(datei);
        EXPECT_EQ(ini.kodierung(), f.kodierung);
        EXPECT_EQ(ini.liesText("Editfelder", "EditText_RufnummernPrafix"), "+49 Präfix € ");
        EXPECT_EQ(ini.liesGanzzahl("Editfelder", "cxSpinEdit1", 100), 8123);
        EXPECT_TRUE(ini.liesBool("Checkboxen", "Check_Automatik", false));
        EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Height", 0), 462);

        schreibeGleicheWerte(ini);
        ini.speichern();
        EXPECT_EQ(inhalt(), datei);
    }
}

TEST_F(IniFixture, ChangedAndNewKeysAreWrittenInTheFilesEncoding) {
    const QString erwartet = QStringLiteral("; Grüße vom Administrator\r\n"
                                            "[Checkboxen]\r\n"
                                            "Check_Automatik =0\r\n"
                                            "Check_WA1Aktiv=\"0\"\n"
                                            "[Editfelder]\r\n"
                                            "CXSPINEDIT1 =9123\r\n"
                                            "EditText_RufnummernPrafix =Vorwahl für Köln\r\n"
                                            "EditSpinKey2KeyDelay=100\r\n"
                                            "\r\n"
                                            "[Hauptfenster]\r\n"
                                            "Height=462\r\n"
                                            "\r\n"
                                            "[Neu]\r\n"
                                            "Text=½ € ü\r\n");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        IniDatei ini = ladeMit(f.kodieren(vonHand));
        schreibeGleicheWerte(ini);
        ini.schreibeBool("Checkboxen", "Check_Automatik", false);
        ini.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 9123);
        ini.schreibeText("Editfelder", "EditText_RufnummernPrafix", "Vorwahl für Köln");
        ini.schreibeGanzzahl("Editfelder", "EditSpinKey2KeyDelay", 100);
        ini.schreibeText("Neu", "Text", "½ € ü");
        ini.speichern();
        EXPECT_EQ(inhalt(), f.kodieren(erwartet));

        const IniDatei wieder = IniDatei::laden(pfad);
        EXPECT_EQ(wieder.kodierung(), f.kodierung);
        EXPECT_EQ(wieder.liesText("Editfelder", "EditText_RufnummernPrafix"), "Vorwahl für Köln");
        EXPECT_EQ(wieder.liesText("Neu", "Text"), "½ € ü");
    }
}

TEST_F(IniFixture, ANewFileIsUtf8WithoutAMarkAndWindows1252WritesWhatItLacksAsQuestionMarks) {
    IniDatei neu = IniDatei::laden(pfad);
    neu.schreibeText("Editfelder", "EditText_RufnummernPrafix", "Präfix 東京");
    neu.speichern();
    EXPECT_EQ(inhalt(), "[Editfelder]\r\nEditText_RufnummernPrafix=Pr\xC3\xA4"
                        "fix \xE6\x9D\xB1\xE4\xBA\xAC\r\n");
    EXPECT_EQ(IniDatei::laden(pfad).kodierung(), Kodierung::Utf8);

    IniDatei ansi = ladeMit("[Editfelder]\r\nalt=Gr\xFC\xDF"
                            "e\r\n");
    EXPECT_EQ(ansi.kodierung(), Kodierung::Windows1252);
    ansi.schreibeText("Editfelder", "EditText_RufnummernPrafix", "Präfix 東京 😀");
    ansi.speichern();
    EXPECT_EQ(inhalt(), "[Editfelder]\r\nalt=Gr\xFC\xDF"
                        "e\r\nEditText_RufnummernPrafix=Pr\xE4"
                        "fix ?? ?\r\n");
}

// Half a code unit at the end of a UTF-16 file stays its last byte, also when lines are added.
TEST_F(IniFixture, AnOddLastByteOfAUtf16FileStaysLast) {
    const QByteArray datei = "\xFF\xFE" + utf16Le("[A]\r\nk=1") + "x";
    IniDatei ini = ladeMit(datei);
    ini.speichern();
    EXPECT_EQ(inhalt(), datei);
    ini.schreibeGanzzahl("A", "n", 2);
    ini.speichern();
    EXPECT_EQ(inhalt(), "\xFF\xFE" + utf16Le("[A]\r\nk=1\r\nn=2\r\n") + "x");
    EXPECT_EQ(IniDatei::laden(pfad).liesGanzzahl("A", "n", 0), 2);
}

// A UTF-8 file with one stray 8-bit byte reads as Windows-1252. Once a save has replaced the
// stray line the file is valid UTF-8; read again in the encoding of the first reading it still
// gives the texts of the start, so that a later save keeps them, instead of writing their
// Windows-1252 reading back as UTF-8.
TEST_F(IniFixture, AFileReadAgainInTheEncodingOfItsFirstReadingKeepsItsTexts) {
    const QByteArray praefix = "EditText_RufnummernPrafix=Gr\xC3\xBC\xC3\x9F"
                               "e\xE2\x82\xAC\xC3\x9F\r\n";
    const QByteArray datei = "[Checkboxen]\r\nCheck_WA1AktivCaption=Aktiv\xFF\r\n"
                             "[Editfelder]\r\n" +
                             praefix;
    IniDatei start = ladeMit(datei);
    ASSERT_EQ(start.kodierung(), Kodierung::Windows1252);
    const QString imFeld = start.liesText("Editfelder", "EditText_RufnummernPrafix");
    start.schreibeText("Checkboxen", "Check_WA1AktivCaption", "Aktiv");
    start.schreibeText("Editfelder", "EditText_RufnummernPrafix", imFeld);
    start.speichern();

    IniDatei schluss = IniDatei::laden(pfad, start.kodierung());
    EXPECT_EQ(schluss.kodierung(), Kodierung::Windows1252);
    schluss.schreibeText("Editfelder", "EditText_RufnummernPrafix", imFeld);
    schluss.speichern();
    EXPECT_EQ(inhalt(),
              "[Checkboxen]\r\nCheck_WA1AktivCaption=Aktiv\r\n[Editfelder]\r\n" + praefix);

    // The input the settings fuzzer once stopped on.
    IniDatei fuzz = ladeMit(QByteArray("[Editfelder]\r\nEditText_RufnummernPrafix=\xE4\r\n"
                                       "cxLabel9=\xC3\xBC\r\n"));
    const QString label = fuzz.liesText("Editfelder", "cxLabel9");
    fuzz.schreibeText("Editfelder", "EditText_RufnummernPrafix", " +49 \"x\" ");
    fuzz.speichern();
    EXPECT_EQ(IniDatei::laden(pfad, fuzz.kodierung()).liesText("Editfelder", "cxLabel9"), label);

    // A byte order mark the file has gained in between still decides.
    legeAn("\xFF\xFE" + utf16Le("[Editfelder]\r\ncxLabel9=ü\r\n"));
    const IniDatei markiert = IniDatei::laden(pfad, Kodierung::Windows1252);
    EXPECT_EQ(markiert.kodierung(), Kodierung::Utf16LeMitBom);
    EXPECT_EQ(markiert.liesText("Editfelder", "cxLabel9"), "ü");
}

TEST_F(IniFixture, LinesEndingInCrAloneAreLinesOfTheirOwn) {
    const QByteArray datei = "[A]\rk=1\r\r[B]\r\nx=2\ry=3";
    IniDatei ini = ladeMit(datei);
    EXPECT_EQ(ini.liesGanzzahl("A", "k", 0), 1);
    EXPECT_EQ(ini.liesGanzzahl("B", "x", 0), 2);
    EXPECT_EQ(ini.liesGanzzahl("B", "y", 0), 3);
    ini.speichern();
    EXPECT_EQ(inhalt(), datei);
    ini.schreibeGanzzahl("A", "n", 4);
    ini.schreibeGanzzahl("B", "y", 5);
    ini.speichern();
    EXPECT_EQ(inhalt(), "[A]\rk=1\rn=4\r\r[B]\r\nx=2\ry=5");
}
