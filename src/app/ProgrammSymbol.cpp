#include "app/ProgrammSymbol.h"

namespace fernwerk {

// Renditions of packaging/de.fernwerk.Fernwerk.svg (scripts/render-icons.sh): Qt reads SVG only
// with its SVG module, which the program does not otherwise need.
QIcon ProgrammSymbol() {
    QIcon symbol;
    for (int groesse : {16, 24, 32, 48, 64, 128})
        symbol.addFile(QStringLiteral(":/symbol/fernwerk-%1.png").arg(groesse),
                       QSize(groesse, groesse));
    return symbol;
}

} // namespace fernwerk
