#include "platform/Laufzeichen.h"

namespace fernwerk {

// No installer looks for it here: the package manager replaces files that are in use.
void LaufzeichenSetzen() {}

} // namespace fernwerk
