/*
 * Checks what a save does to the bytes on disk: which lines change, where new ones go, and what
 * stays when the save fails. The usual path is to load a known file, change values through the
 * object, call speichern and compare the whole file. Failures are forced with impossible paths or
 * a process-wide file size limit, and the old file must then survive without leftovers beside it.
 */
#include "IniFixture.h"

#include <QDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fernwerk;

namespace {

const QByteArray bom = "\xEF\xBB\xBF";

// Holds what a save has to carry through untouched: comments, an unknown key, a foreign section, a
// line without '=' and a byte that is not valid UTF-8. Built from bom, which must stay defined
// above it because objects in one file are constructed in that order.
const QByteArray vorher = bom + "; Fernwerk\r\n"
                                "\r\n"
                                "[Checkboxen]\r\n"
                                "  check_automatik = 0\r\n"
                                "Unbekannt=xyz\r\n"
                                "\r\n"
                                "; the fields follow\r\n"
                                "[Editfelder]\r\n"
                                "cxSpinEdit1=8123\r\n"
                                "; \xC3( not UTF-8\r\n"
                                "[Leer]\r\n"
                                "; no keys here\r\n"
                                "\r\n"
                                "[Fremd]\r\n"
                                "a=b\r\n"
                                "a line without equals sign\r\n";

} // namespace

TEST_F(IniFixture, WritesChangeOnlyTheirOwnLines) {
    IniDatei ini = ladeMit(vorher);
    ini.speichern();
    ASSERT_EQ(inhalt(), vorher) << "a save without changes gives the file back byte for byte";

    // Found without regard to case; only the part after '=' is replaced, so the indent and the
    // file's spelling of the key stay.
    ini.schreibeBool("CHECKBOXEN", "Check_Automatik", true);
    // A new key goes behind the section's last key, before the blank line that sets off the next
    // part.
    ini.schreibeText("Checkboxen", "Check_WA1AktivCaption", "Aktiv");
    ini.schreibeGanzzahl("Editfelder", "EditSpinKey2KeyDelay", -5);
    // Without a key to follow, the line goes after the section's comment and still before the
    // blank line.
    ini.schreibeGanzzahl("Leer", "k", 1);
    // An unknown section is added at the end of the file behind a blank line; the Top written next
    // joins it.
    ini.schreibeGanzzahl("Hauptfenster", "Height", 462);
    ini.schreibeGanzzahl("Hauptfenster", "Top", 0);
    ini.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 2147483647);
    ini.speichern();

    EXPECT_EQ(inhalt(), bom + "; Fernwerk\r\n"
                              "\r\n"
                              "[Checkboxen]\r\n"
                              "  check_automatik =1\r\n"
                              "Unbekannt=xyz\r\n"
                              "Check_WA1AktivCaption=Aktiv\r\n"
                              "\r\n"
                              "; the fields follow\r\n"
                              "[Editfelder]\r\n"
                              "cxSpinEdit1=2147483647\r\n"
                              "EditSpinKey2KeyDelay=-5\r\n"
                              "; \xC3( not UTF-8\r\n"
                              "[Leer]\r\n"
                              "; no keys here\r\n"
                              "k=1\r\n"
                              "\r\n"
                              "[Fremd]\r\n"
                              "a=b\r\n"
                              "a line without equals sign\r\n"
                              "\r\n"
                              "[Hauptfenster]\r\n"
                              "Height=462\r\n"
                              "Top=0\r\n");
}

// A save that replaces the file gives its path a new inode, while a hard link made before
// keeps the old one; a save that leaves the file alone changes neither.
TEST_F(IniFixture, ASaveThatChangesNothingLeavesTheFileAsItIs) {
    const QByteArray verweis = QFile::encodeName(ordner.filePath("verweis"));
    auto dieselbeDatei = [&] {
        struct stat a {};
        struct stat b {};
        return ::stat(QFile::encodeName(pfad).constData(), &a) == 0 &&
               ::stat(verweis.constData(), &b) == 0 && a.st_ino == b.st_ino;
    };
    IniDatei ini = ladeMit(vorher);
    // The link also keeps the old inode in use, so a new file cannot be given the same number by
    // chance.
    ASSERT_EQ(::link(QFile::encodeName(pfad).constData(), verweis.constData()), 0);
    ini.schreibeText("Editfelder", "cxSpinEdit1", "8123");
    ini.speichern();
    EXPECT_TRUE(dieselbeDatei()) << "the same bytes were written again";

    ini.schreibeText("Editfelder", "cxSpinEdit1", "8124"); // same size, other bytes
    ini.speichern();
    EXPECT_FALSE(dieselbeDatei());
    EXPECT_EQ(inhalt(), QByteArray(vorher).replace("8123", "8124"));
}

// Every line keeps its own ending, a missing one at the end included; new lines end like the
// first line, and a last line without an ending gets one once a line follows it.
TEST_F(IniFixture, LineEndingsStayWithTheirLinesAndANewFileGetsCrLf) {
    // The first line ends in LF, so lines added later get LF, even in [B], whose header ends in
    // CRLF.
    IniDatei lf = ladeMit("[A]\nk=1\n\n[B]\r\nx=2");
    lf.schreibeGanzzahl("a", "k2", 2);
    lf.schreibeGanzzahl("B", "x", 3);
    lf.speichern();
    EXPECT_EQ(inhalt(), "[A]\nk=1\nk2=2\n\n[B]\r\nx=3");
    lf.schreibeGanzzahl("B", "y", 4);
    lf.speichern();
    EXPECT_EQ(inhalt(), "[A]\nk=1\nk2=2\n\n[B]\r\nx=3\ny=4\n");

    QFile::remove(pfad);
    // A missing file loads as empty settings instead of failing, and without a first line to copy
    // the endings are CRLF.
    IniDatei neu = IniDatei::laden(pfad);
    neu.schreibeBool("Checkboxen", "Check_Automatik", false);
    neu.schreibeBool("Checkboxen", "Check_WA1Aktiv", true);
    neu.speichern();
    EXPECT_EQ(inhalt(), "[Checkboxen]\r\nCheck_Automatik=0\r\nCheck_WA1Aktiv=1\r\n");
}

TEST_F(IniFixture, WrittenTextsReadBackAndCannotStartLinesOfTheirOwn) {
    struct Fall {
        QString geschrieben;
        QString gelesen;
    };
    // Edge blanks and outer quotes survive because the writer adds quotes that the reader takes
    // off: " 0049 " is stored inside a pair. A text ends at its first CR, LF or zero character, so
    // "a\nTop=5" keeps only "a".
    const Fall faelle[] = {
        {" 0049 ", " 0049 "},
        {"\"x\"", "\"x\""},
        {"'y'", "'y'"},
        {"\"", "\""},
        {"a\"b\"", "a\"b\""},
        {"  ", "  "},
        {"", ""},
        {"= [x] ;", "= [x] ;"},
        {QString::fromUtf8("Pr\xC3\xA4"
                           "fix \xE2\x82\xAC"),
         QString::fromUtf8("Pr\xC3\xA4"
                           "fix \xE2\x82\xAC")},
        {"1\r\n[Hauptfenster]\r\nTop=5", "1"},
        {"a\nTop=5", "a"},
        {"b\rTop=5", "b"},
        {QString("c") + QChar(0) + "Top=5", "c"},
    };
    {
        IniDatei ini = IniDatei::laden(pfad);
        for (size_t i = 0; i < std::size(faelle); ++i)
            ini.schreibeText("Hauptfenster", "t" + QString::number(i), faelle[i].geschrieben);
        ini.speichern();
    }
    const IniDatei ini = IniDatei::laden(pfad);
    for (size_t i = 0; i < std::size(faelle); ++i)
        EXPECT_EQ(ini.liesText("Hauptfenster", "t" + QString::number(i), "?"), faelle[i].gelesen)
            << faelle[i].geschrieben.toStdString();
    // A text that got past the cut with its line break would show up here as a key Top with value
    // 5.
    EXPECT_EQ(ini.liesGanzzahl("Hauptfenster", "Top", -1), -1);
    // One line per text and one for the section header: 13 + 1 = 14 line breaks.
    EXPECT_EQ(inhalt().count('\n'), qsizetype(std::size(faelle)) + 1);
    EXPECT_TRUE(inhalt().contains("\nt0=\" 0049 \"\r\n")) << inhalt().toStdString();
}

TEST_F(IniFixture, MalformedNamesAreRefused) {
    // Names that would not read back as given: empty ones, blanks at an edge, ']' in a section,
    // '=' in a key, a key that starts like a section or comment, and line breaks.
    const std::pair<QString, QString> namen[] = {
        {"", "k"},    {"A", ""},   {" A", "k"}, {"A", "k "},   {"A]", "k"},
        {"A", "k=v"}, {"A", "[k"}, {"A", ";k"}, {"A\nB", "k"}, {"A", "k\r\nx"},
    };
    IniDatei ini = ladeMit("[A]\r\nk=1\r\n");
    for (const auto& [abschnitt, schluessel] : namen) {
        EXPECT_THROW(ini.schreibeText(abschnitt, schluessel, "x"), std::invalid_argument)
            << abschnitt.toStdString() << "/" << schluessel.toStdString();
    }
    ini.speichern();
    EXPECT_EQ(inhalt(), "[A]\r\nk=1\r\n");
}

namespace {

QString erwarteterText(const char* muster, const QString& pfad) {
    return QString::fromUtf8(muster).arg(QDir::toNativeSeparators(pfad));
}

// Turns the outcome into a text to compare. Only IniFehler is caught, so another exception type
// fails the test, and an action that succeeds gives a text no expectation matches.
QString fehlerText(const std::function<void()>& aktion) {
    try {
        aktion();
    } catch (const IniFehler& e) {
        return QString::fromUtf8(e.what());
    }
    return "<no error>";
}

} // namespace

TEST_F(IniFixture, ASaveThatCannotCreateTheFileThrowsTheUsersText) {
    // root writes anywhere, so make the path itself impossible: its folder is a regular file
    const QString datei = ordner.filePath("datei");
    QFile(datei).open(QIODevice::WriteOnly);
    const QString unterDatei = datei + "/Einstellungen.ini";
    IniDatei ini = IniDatei::laden(unterDatei);
    ini.schreibeBool("Checkboxen", "Check_Automatik", true);
    EXPECT_EQ(fehlerText([&] { ini.speichern(); }),
              erwarteterText("In %1 kann nicht geschrieben werden", unterDatei));

    // a folder where the file belongs: neither readable as a file nor replaceable by one
    IniDatei vorOrdner = IniDatei::laden(pfad);
    vorOrdner.schreibeBool("Checkboxen", "Check_Automatik", true);
    // Made after laden, which itself refuses a folder, as the check further down shows.
    ASSERT_TRUE(QDir().mkdir(pfad));
    EXPECT_EQ(fehlerText([&] { vorOrdner.speichern(); }),
              erwarteterText("In %1 kann nicht geschrieben werden", pfad));
    EXPECT_EQ(fehlerText([&] { IniDatei::laden(pfad); }),
              erwarteterText("Aus %1 kann nicht gelesen werden", pfad));
    EXPECT_TRUE(QDir(pfad).isEmpty());
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"datei", "Einstellungen.ini"}))
        << "no temporary file is left behind";
}

TEST_F(IniFixture, ASaveThatFailsHalfwayLeavesTheOldFileWhole) {
    IniDatei ini = ladeMit(vorher);
    ini.schreibeText("Editfelder", "EditText_RufnummernPrafix", QString(2000, '9'));
    // Even if Lang is cut to 2047 characters, the file needs 208 old bytes plus lines of 2028 and
    // 2054, 4290 in all and above the limit of 4096 set below. Shorter texts could let the save
    // succeed.
    ini.schreibeText("Editfelder", "Lang", QString(20000, 'x'));

    // a file size limit stands in for a full disk: the write stops after the first few KiB
    struct rlimit alt {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that the
    // save can report.
    const auto altesSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit eng = alt;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // afterwards.
    eng.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &eng), 0);
    const QString text = fehlerText([&] { ini.speichern(); });
    // Restored before the checks, since the limit holds for the whole process, including files a
    // test report may go to.
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altesSignal);

    EXPECT_EQ(text, erwarteterText("In %1 kann nicht geschrieben werden", pfad));
    EXPECT_EQ(inhalt(), vorher);
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"Einstellungen.ini"}));

    // A failed save keeps the changes in memory, so the same object can save again once there is
    // room.
    ini.speichern();
    EXPECT_EQ(IniDatei::laden(pfad).liesText("Editfelder", "EditText_RufnummernPrafix"),
              QString(2000, '9'));
}

// A save small enough to sit in the write buffer until the end: the failed write is seen before the
// temporary file replaces the old one.
TEST_F(IniFixture, ASmallSaveOnAFullDiskLeavesTheOldFileWhole) {
    IniDatei ini = ladeMit(vorher);
    ini.schreibeGanzzahl("Editfelder", "cxSpinEdit1", 9123);

    struct rlimit alt {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &alt), 0);
    const auto altesSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit eng = alt;
    // The file stays 208 bytes long, as 9123 has as many digits as 8123; 64 is therefore less than
    // it needs.
    eng.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &eng), 0);
    const QString text = fehlerText([&] { ini.speichern(); });
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altesSignal);

    EXPECT_EQ(text, erwarteterText("In %1 kann nicht geschrieben werden", pfad));
    EXPECT_EQ(inhalt(), vorher);
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"Einstellungen.ini"}));
}

// A text that holds what the key reads as comes back unchanged, also where writing it would cut
// it: at a zero character, or after 2047 characters.
TEST_F(IniFixture, WritingBackWhatWasReadLeavesTheLineAlone) {
    // The zero byte is joined on as a char, because a string literal passed to QByteArray would
    // end at it.
    const QByteArray datei = QByteArray("[Editfelder]\r\nEditText_RufnummernPrafix=ab") + '\0' +
                             "cd\r\nLang=" + QByteArray(3000, 'x') + "\r\n";
    IniDatei ini = ladeMit(datei);
    const QString praefix = ini.liesText("Editfelder", "EditText_RufnummernPrafix");
    EXPECT_EQ(praefix, QString("ab") + QChar(0) + "cd");
    ini.schreibeText("Editfelder", "EditText_RufnummernPrafix", praefix);
    // Reads 2047 of the 3000 characters. Writing them back matches what the key reads as, so the
    // line keeps all 3000.
    ini.schreibeText("Editfelder", "Lang", ini.liesText("Editfelder", "Lang"));
    ini.speichern();
    EXPECT_EQ(inhalt(), datei);

    ini.schreibeText("Editfelder", "EditText_RufnummernPrafix", QString("ab") + QChar(0) + "ce");
    ini.speichern();
    EXPECT_EQ(IniDatei::laden(pfad).liesText("Editfelder", "EditText_RufnummernPrafix"), "ab");
}

// The settings read from bytes in memory behave as the same bytes read from the file, and a save
// writes exactly the bytes the memory form gives, whatever the encoding.
TEST_F(IniFixture, TheFormInMemoryReadsAndWritesWhatTheFileDoes) {
    const QByteArray faelle[] = {
        "[Editfelder]\r\ncxLabel9=  \"a b\" \r\n",
        QByteArray("\xEF\xBB\xBF[Editfelder]\ncxLabel9=\xC3\xA4", 18),
        QByteArray("\xFF\xFE[\0E\0]\0\n\0", 10),
        "[Editfelder]\ncxLabel9=Gr\xFC\xDF",
        "",
    };
    for (const QByteArray& bytes : faelle) {
        IniDatei datei = ladeMit(bytes);
        // Never saved: its bytes() are the expectation for what datei puts on disk.
        IniDatei speicher = IniDatei::ausBytes(bytes, pfad);
        EXPECT_EQ(speicher.kodierung(), datei.kodierung()) << bytes.toHex().toStdString();
        EXPECT_EQ(speicher.liesText("Editfelder", "cxLabel9"),
                  datei.liesText("Editfelder", "cxLabel9"));
        for (IniDatei* d : {&datei, &speicher}) {
            d->schreibeText("Editfelder", "EditText_RufnummernPrafix", QStringLiteral(" +49 ä "));
            d->schreibeGanzzahl("Checkboxen", "Check_Automatik", -12);
        }
        datei.speichern();
        EXPECT_EQ(inhalt(), speicher.bytes()) << bytes.toHex().toStdString();
    }
}
