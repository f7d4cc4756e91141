// A private X session (Xvfb + openbox) for an in-process benchmark: started, and made the display
// this process's Qt and Xlib connect to.
#pragma once

#include "support/XSession.h"

#include <memory>

namespace bench {

// Sets DISPLAY and QT_QPA_PLATFORM=xcb for the session; nullptr (and a line on stderr naming the
// benchmark) when no session could be started.
std::unique_ptr<XSession> xSitzungStarten(const char* benchmark);

} // namespace bench
