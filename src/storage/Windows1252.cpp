/*
 * Translates between Windows-1252 bytes and UTF-16 through one 32-entry table for 0x80-0x9F.
 * Decoding reads a 256-entry array derived from that table at compile time; encoding searches the
 * same table backwards, so the two directions cannot drift apart.
 */
#include "storage/Windows1252.h"

#include <array>

namespace fernwerk {

namespace {
constexpr char16_t bereich80bis9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte's character, so that decoding is one look-up per byte.
constexpr auto zeichenFuer = [] {
    std::array<char16_t, 256> tabelle{};
    for (int b = 0; b < 256; ++b)
        tabelle[size_t(b)] = b >= 0x80 && b <= 0x9F ? bereich80bis9F[b - 0x80] : char16_t(b);
    return tabelle;
}();

// The table is searched only after the Latin-1 ranges fail: U+20AC matches at i = 0 and gives
// 0x80, U+0178 at i = 31 gives 0x9F.
char byteFuer(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (bereich80bis9F[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QString DecodeWindows1252(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* ziel = text.data();
    for (char c : bytes)
        *ziel++ = QChar(zeichenFuer[static_cast<unsigned char>(c)]);
    return text;
}

QByteArray EncodeWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Steps over the low half, so the pair reaches byteFuer once and yields one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes += byteFuer(c.unicode());
    }
    return bytes;
}

} // namespace fernwerk
