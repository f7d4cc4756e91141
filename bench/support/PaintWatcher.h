// Watches the X server for a new program's first drawing into one of its top-level windows
// (X DAMAGE on every window created on the root, owned by the program's process id).
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

struct _XDisplay;

namespace bench {

class PaintWatcher {
public:
    PaintWatcher(); // opens $DISPLAY; throws std::runtime_error without the DAMAGE extension
    ~PaintWatcher();
    PaintWatcher(const PaintWatcher&) = delete;
    PaintWatcher& operator=(const PaintWatcher&) = delete;

    // Forgets everything seen so far; call right before starting the program.
    void arm();
    // The moment the first drawing by the process reached one of its windows; nothing when
    // none came in time.
    std::optional<std::chrono::steady_clock::time_point> firstPaint(pid_t pid,
                                                                    std::chrono::seconds timeout);

private:
    _XDisplay* display_;
    int damageEvent_ = 0;
};

} // namespace bench
