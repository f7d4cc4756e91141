// Types a text through a desktop as the replay's gate does, below the gate's checks and without
// pauses: the keys of the text as one sequence, each character pressed and released in turn.
#pragma once

#include "platform/Desktop.h"

namespace fernwerk {

// A character that no key of the layout types is left out.
inline void ZeichenTippen(Desktop& desktop, const QString& text) {
    desktop.typingBegins();
    for (const QChar c : text)
        if (desktop.pressCharacter(c))
            desktop.releaseCharacter(c);
    desktop.typingEnds();
}

} // namespace fernwerk
