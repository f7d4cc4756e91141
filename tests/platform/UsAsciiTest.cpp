/*
 * Checks that DecodeUsAscii keeps the sampled bytes below 0x80, NUL included, and turns each
 * higher byte into its own question mark, so the two UTF-8 bytes of ä give two.
 */
#include "platform/Desktop.h"

#include <gtest/gtest.h>

using namespace fernwerk;

TEST(DecodeUsAscii, KeepsSevenBitBytesAndReplacesEveryOtherByteByAQuestionMark) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("a#b#\0#\x7f", 7), QString::fromUtf16(u"a#b#\0#\x7f", 7)},
        {"0301\xe4", "0301?"},
        {"\x80\xff", "??"},
        {"\xc3\xa4 x", "?? x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUsAscii(c.bytes).toStdU16String(), c.text.toStdU16String())
            << c.bytes.toHex().toStdString();
}
