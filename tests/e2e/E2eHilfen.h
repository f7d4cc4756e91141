// Small checks shared by the end-to-end tests.
#pragma once

#include "FernwerkProzess.h"
#include "XFenster.h"

#include <QProcess>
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

// The clipboard as another application reads it. The owner answers from its event loop, so an
// answer also shows that the owner has handled every X event sent to it before the request.
inline QString zwischenablage() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!xclip.waitForFinished(FernwerkProzess::WarteMs))
        return QStringLiteral("<xclip hangs>");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace e2e
