// A desk's storage folder written before the program starts, as the program itself would have
// left it: settings with the listener on, and the step tables and block list on disk.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace bench {

struct Desk {
    int port = 8123;
    bool automatik = true;
    // Rows of slot 1 (Befehl, X, Y); slot 1 is active when it has any.
    std::vector<std::array<QString, 3>> slot1;
    int blockedNumbers = 0;
    int left = 0, top = 0; // where the window's frame goes
};

// Writes <dataHome>/Fernwerke/Einstellungen.ini and the table files; throws on failure.
void writeDesk(const QString& dataHome, const Desk& desk);

// A UDP port nobody listens on right now.
int freeUdpPort();

} // namespace bench
