#include "platform/Desktop.h"

namespace fernwerk {

QString DecodeUsAscii(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        // Where char is signed, 0xE4 would be negative and pass the comparison with 0x80.
        const auto u = static_cast<unsigned char>(b);
        text.append(u < 0x80 ? QChar(u) : QChar(u'?'));
    }
    return text;
}

} // namespace fernwerk
