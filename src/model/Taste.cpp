/*
 * Turns named keys into the words that table rows use, and back. The way back has no list of its
 * own: it walks AlleTasten and compares against what TastenName returns, so a key missing from the
 * array could be written but never read again.
 */
#include "model/Taste.h"

namespace fernwerk {

// The size is fixed, so an entry left out still compiles: the last place is then zero-filled,
// which is Return.
const std::array<Taste, 25> AlleTasten{
    Taste::Return, Taste::Tab,    Taste::Escape,   Taste::BackSpace, Taste::Delete,
    Taste::Left,   Taste::Right,  Taste::Up,       Taste::Down,      Taste::Home,
    Taste::End,    Taste::PageUp, Taste::PageDown, Taste::F1,        Taste::F2,
    Taste::F3,     Taste::F4,     Taste::F5,       Taste::F6,        Taste::F7,
    Taste::F8,     Taste::F9,     Taste::F10,      Taste::F11,       Taste::F12,
};

QString TastenName(Taste taste) {
    switch (taste) {
    case Taste::Return:
        return QStringLiteral("Return");
    case Taste::Tab:
        return QStringLiteral("Tab");
    case Taste::Escape:
        return QStringLiteral("Escape");
    case Taste::BackSpace:
        return QStringLiteral("BackSpace");
    case Taste::Delete:
        return QStringLiteral("Delete");
    case Taste::Left:
        return QStringLiteral("Left");
    case Taste::Right:
        return QStringLiteral("Right");
    case Taste::Up:
        return QStringLiteral("Up");
    case Taste::Down:
        return QStringLiteral("Down");
    case Taste::Home:
        return QStringLiteral("Home");
    case Taste::End:
        return QStringLiteral("End");
    case Taste::PageUp:
        return QStringLiteral("PageUp");
    case Taste::PageDown:
        return QStringLiteral("PageDown");
    // F1 to F12 have no case and get their number from the distance to F1: F5 lies 4 after it, and
    // 4 + 1 gives "F5". Another key without a case would end up with an F word too.
    default:
        break;
    }
    // The function keys follow each other in the enumeration.
    return QStringLiteral("F%1").arg(static_cast<int>(taste) - static_cast<int>(Taste::F1) + 1);
}

std::optional<Taste> TasteAusName(const QString& name) {
    for (const Taste t : AlleTasten)
        if (TastenName(t).compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

} // namespace fernwerk
