// A process-local table of string atoms: the same 16-bit value for the same text (case-insensitive,
// as desktop atoms are), handed out from 0xC000 on; 0 once the range is used up.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace fernwerk {

class AtomTabelle {
public:
    uint16_t hinzufuegen(const QString& text);

private:
    QHash<QString, uint16_t> atome_;
    uint32_t naechstes_ = 0xC000;
};

} // namespace fernwerk
