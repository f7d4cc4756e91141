/*
 * Sends each number through AnrufDatagramm, DecodeUsAscii and FelderZerlegen and expects it back
 * unchanged, including quotes, # signs, blanks and control characters; a non-ASCII letter or an
 * embedded NUL must throw instead.
 */
#include "AnrufDatagramm.h"
#include "automation/Feldzerlegung.h"
#include "platform/Desktop.h"

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(AnrufDatagramm, SplittingGivesTheNumberBackAsTheSeventhField) {
    const char* const nummern[] = {
        "030123456", "+49 30 1234", " 12 ",    "\t0\n1\r", "a#b", "#", "##",     "\"",
        "\"\"",      "say \"0#1\"", "\"030\"", "0\"",      "",    " ", "x\x01y",
    };
    for (const char* n : nummern) {
        const QString nummer = QString::fromLatin1(n);
        const QByteArray datagramm = AnrufDatagramm(nummer);
        const QStringList felder = FelderZerlegen(DecodeUsAscii(datagramm));
        // Ends the test on a short list, because at(6) needs seven entries.
        ASSERT_GE(felder.size(), 7) << datagramm.toStdString();
        EXPECT_EQ(felder.at(6), nummer) << datagramm.toStdString();
        EXPECT_EQ(felder.size(), 8) << datagramm.toStdString();
    }
}

TEST(AnrufDatagramm, RefusesNumbersNoDatagramCanCarry) {
    EXPECT_THROW(AnrufDatagramm(QString::fromUtf16(u"03\u00e40")), UngueltigeRufnummer);
    // The explicit length 4 carries the NUL along, and the split literal keeps \0 and 0 from
    // merging into one octal escape.
    EXPECT_THROW(AnrufDatagramm(QString::fromUtf16(u"03\0"
                                                   u"0",
                                                   4)),
                 UngueltigeRufnummer);
}
