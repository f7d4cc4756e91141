#include "platform/Laufzeichen.h"

#include <windows.h>

namespace fernwerk {

// In the global namespace, so that an installer also sees a copy in another user's session. The
// handle is never closed: the system closes it when the process has ended.
void LaufzeichenSetzen() {
    CreateMutexW(nullptr, FALSE, L"Global\\FernwerkLaeuft");
}

} // namespace fernwerk
