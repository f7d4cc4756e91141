#include "automation/Feldzerlegung.h"
#include "automation/Rufnummer.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace fernwerk;
using namespace std::literals;

namespace {

enum class Ende { Nummer, ZuWenigFelder, KeineZiffern };

struct Fall {
    std::u16string_view text;   // may hold a NUL
    std::u16string_view felder; // expected fields joined by '|'
    bool voranstellen;
    std::u16string_view prefix;
    Ende ende;
    std::u16string_view nummer;
};

QString q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::string zeigen(const QStringList& felder) {
    return felder.join(u'|').toStdString();
}

// One datagram text through the same steps as the call handler: split, then normalise the
// seventh field.
std::pair<Ende, QString> auswerten(const QStringList& felder, const Fall& f) {
    if (felder.size() < 7)
        return {Ende::ZuWenigFelder, {}};
    const auto nummer = RufnummerNormalisieren(felder.at(6), f.voranstellen, q(f.prefix));
    if (!nummer)
        return {Ende::KeineZiffern, {}};
    return {Ende::Nummer, *nummer};
}

constexpr auto N = Ende::Nummer;
constexpr auto W = Ende::ZuWenigFelder;
constexpr auto K = Ende::KeineZiffern;

const Fall faelle[] = {
    // plain line, with and without the prefix
    {u"1#2#3#4#5#6#030#x", u"1|2|3|4|5|6|030|x", false, u"", N, u"030"},
    {u"1#2#3#4#5#6#030#x", u"1|2|3|4|5|6|030|x", true, u"+49", N, u"+4930"},
    // too few fields, the empty text included
    {u"1#2#3#4#5#6", u"1|2|3|4|5|6", false, u"", W, u""},
    {u"", u"", false, u"", W, u""},
    // empty seventh field, empty second field
    {u"1#2#3#4#5#6#", u"1|2|3|4|5|6|", false, u"", K, u""},
    {u"1##3#4#5#6#030", u"1||3|4|5|6|030", false, u"", N, u"030"},
    // blanks next to "#" are dropped, whatever control character they are
    {u" 1 # 2 #\t3\t#\r\n4 #\x01"
     u"5\x1f# 6 # 030 # x ",
     u"1|2|3|4|5|6|030|x", false, u"", N, u"030"},
    // a blank inside an unquoted field splits it
    {u"1#2#3#4#5#6#030 12", u"1|2|3|4|5|6|030|12", false, u"", N, u"030"},
    {u"1#2#3#4#5#6#030 12", u"1|2|3|4|5|6|030|12", true, u"+49", N, u"+4930"},
    {u"1 2#3#4#5#6#7#030", u"1|2|3|4|5|6|7|030", false, u"", N, u"7"},
    // quoted fields keep blanks and "#"; "" stands for one quote
    {u"1#2#3#4#5#6#\"0 12\"", u"1|2|3|4|5|6|0 12", false, u"", N, u"012"},
    {u"1#2#\"a\"\"b#c\"#4#5#6#7#030", u"1|2|a\"b#c|4|5|6|7|030", false, u"", N, u"7"},
    {u"1#2#3#4#5#6# \"\" # x", u"1|2|3|4|5|6||x", false, u"", K, u""},
    // a character right after a closing quote begins the next field
    {u"1#2#3#4#5#\"6\"7#030", u"1|2|3|4|5|6|7|030", false, u"", N, u"7"},
    // a missing closing quote: the field runs to the end, last character included
    {u"1#2#3#4#5#6#\"0 12", u"1|2|3|4|5|6|0 12", false, u"", N, u"012"},
    {u"1#2#3#4#5#6#\"0#1\"\"2", u"1|2|3|4|5|6|0#1\"2", false, u"", N, u"012"},
    // a NUL ends the text
    {u"1#2#3#4#5#6#030\0#99"sv, u"1|2|3|4|5|6|030", false, u"", N, u"030"},
    {u"1#2#3\0#4#5#6#030"sv, u"1|2|3", false, u"", W, u""},
    {u"1#2#3#4#5#6#030#\0 "sv, u"1|2|3|4|5|6|030|", false, u"", N, u"030"},
    // "#" at the very end gives an empty last field, not when blanks follow; "#" at the start
    // gives an empty first field
    {u"1#2#3#4#5#6#030#", u"1|2|3|4|5|6|030|", false, u"", N, u"030"},
    {u"1#2#3#4#5#6#030# ", u"1|2|3|4|5|6|030", false, u"", N, u"030"},
    {u"1#2#3#4#5#6# ", u"1|2|3|4|5|6", false, u"", W, u""},
    {u"#2#3#4#5#6#030", u"|2|3|4|5|6|030", false, u"", N, u"030"},
    {u"1##3#4#5#6#030", u"1||3|4|5|6|030", true, u"+49", N, u"+4930"},
    // only digits count; a leading "+" goes with the rest and never reaches the zero rules
    {u"1#2#3#4#5#6#+4-30", u"1|2|3|4|5|6|+4-30", false, u"", N, u"430"},
    {u"1#2#3#4#5#6#+4-30", u"1|2|3|4|5|6|+4-30", true, u"+49", N, u"430"},
    {u"1#2#3#4#5#6#+49(0)30", u"1|2|3|4|5|6|+49(0)30", true, u"+49", N, u"49030"},
    // "00" loses one zero, the trunk-zero rule then replaces the second
    {u"1#2#3#4#5#6#004", u"1|2|3|4|5|6|004", false, u"", N, u"04"},
    {u"1#2#3#4#5#6#004", u"1|2|3|4|5|6|004", true, u"+49", N, u"+494"},
    {u"1#2#3#4#5#6#0049301", u"1|2|3|4|5|6|0049301", true, u"+49", N, u"+4949301"},
    // "0" and "00": kept as "0" without the prefix, an empty number with an empty prefix
    {u"1#2#3#4#5#6#0", u"1|2|3|4|5|6|0", false, u"", N, u"0"},
    {u"1#2#3#4#5#6#00", u"1|2|3|4|5|6|00", false, u"", N, u"0"},
    {u"1#2#3#4#5#6#0", u"1|2|3|4|5|6|0", true, u"", N, u""},
    {u"1#2#3#4#5#6#00", u"1|2|3|4|5|6|00", true, u"", N, u""},
    // the prefix goes in unchanged, whatever it holds
    {u"1#2#3#4#5#6#030", u"1|2|3|4|5|6|030", true, u"a b#", N, u"a b#30"},
    // no digits: nothing is processed
    {u"1#2#3#4#5#6#Anonym", u"1|2|3|4|5|6|Anonym", true, u"+49", K, u""},
    {u"1#2#3#4#5#6#\"\"", u"1|2|3|4|5|6|", false, u"", K, u""},
};

} // namespace

TEST(Anrufdatagramm, SplitsIntoFieldsAndNormalisesTheSeventh) {
    for (const Fall& f : faelle) {
        const QString text = q(f.text);
        const QStringList felder = FelderZerlegen(text);
        const std::string ort = "text \"" + text.toStdString() + "\", prefix " +
                                (f.voranstellen ? "\"" + q(f.prefix).toStdString() + "\"" : "off");
        const QStringList erwartet =
            f.felder.empty() ? QStringList() : q(f.felder).split(u'|', Qt::KeepEmptyParts);
        EXPECT_EQ(zeigen(felder), zeigen(erwartet)) << ort;
        EXPECT_EQ(felder.size(), erwartet.size()) << ort;
        const auto [ende, nummer] = auswerten(felder, f);
        EXPECT_EQ(ende, f.ende) << ort;
        EXPECT_EQ(nummer, q(f.nummer)) << ort;
    }
}

TEST(NurZiffern, KeepsOnlyTheAsciiDigitsInOrder) {
    EXPECT_EQ(NurZiffern(QStringLiteral("+49 (0)30-12/3")), QStringLiteral("49030123"));
    // Digits of other scripts are no phone digits for the desktop's keyboard.
    EXPECT_EQ(NurZiffern(QString::fromUtf16(u"1\u0663\uff125")), QStringLiteral("15"));
    EXPECT_EQ(NurZiffern(QString()), QString());
}
