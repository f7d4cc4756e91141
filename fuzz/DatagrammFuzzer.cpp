// Fuzzes the path every datagram from the network takes before it reaches the window: decoding,
// field splitting and number rules. Besides the sanitizers it checks what the rest relies on.
#include "automation/Feldzerlegung.h"
#include "automation/Rufnummer.h"
#include "platform/Desktop.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = fernwerk::DecodeUsAscii(bytes);
    if (text.size() != bytes.size())
        std::abort();
    const QStringList felder = fernwerk::FelderZerlegen(text);
    for (const QString& feld : felder)
        if (feld.size() > text.size())
            std::abort();
    if (felder.size() >= 7)
        for (bool voranstellen : {false, true}) {
            const auto nummer = fernwerk::RufnummerNormalisieren(felder[6], voranstellen, "+49");
            if (nummer && !voranstellen && !nummer->isEmpty() &&
                nummer->size() > fernwerk::NurZiffern(felder[6]).size())
                std::abort();
        }
    return 0;
}
