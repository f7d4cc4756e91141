// Where the replay writes its log lines: lines the log always shows, and debug lines it shows
// only while the user has asked for them (decided at the moment each line is written).
#pragma once

#include <QString>

#include <functional>

namespace fernwerk {

struct AbspielProtokoll {
    std::function<void(const QString&)> zeile;
    std::function<void(const QString&)> debug;
};

} // namespace fernwerk
