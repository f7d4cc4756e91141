/*
 * Assigns ascending atoms to case-folded texts; empty texts and those over 255 UTF-16 units get 0.
 */
#include "platform/AtomTabelle.h"

namespace fernwerk {

uint16_t AtomTabelle::hinzufuegen(const QString& text) {
    if (text.isEmpty() || text.size() > 255)
        return 0;
    const QString schluessel = text.toCaseFolded();
    if (auto it = atome_.constFind(schluessel); it != atome_.constEnd())
        return it.value();
    // The counter is wider than an atom, so it can stand at 0x10000 instead of wrapping.
    if (naechstes_ > 0xFFFF)
        return 0;
    const auto atom = static_cast<uint16_t>(naechstes_++);
    atome_.insert(schluessel, atom);
    return atom;
}

} // namespace fernwerk
