// Small checks shared by the end-to-end tests.
#pragma once

#include "XFenster.h"

#include <QTest>

#include <ostream>

inline void PrintTo(const XFenster::Rahmen& r, std::ostream* os) {
    *os << "(" << r.x << "," << r.y << " " << r.breite << "x" << r.hoehe << ")";
}

namespace e2e {

// The frame once it stands at the point; the window manager may still be placing it when the
// window is first shown. After the deadline, the frame as it is.
inline XFenster::Rahmen rahmenBei(XFenster& x, unsigned long fenster, int px, int py) {
    XFenster::Rahmen r{};
    (void)QTest::qWaitFor(
        [&] {
            r = x.rahmen(fenster);
            return r.x == px && r.y == py;
        },
        10000);
    return r;
}

} // namespace e2e
