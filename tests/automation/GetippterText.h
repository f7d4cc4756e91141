// What the recording desktop was typed: the text a test compares, read from the desktop's calls.
#pragma once

#include "platform/fake/FakeDesktop.h"

#include <QString>

namespace fernwerk {

// The characters whose key went down, in order; a named key or a modifier adds nothing.
QString GetippterText(const FakeDesktop& desktop);

} // namespace fernwerk
