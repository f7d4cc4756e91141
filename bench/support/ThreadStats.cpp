/*
 * Reads memory use and thread activity from the text files under /proc. Nothing is kept between
 * calls, so to get the activity of a time span a caller takes two snapshots and subtracts.
 */
#include "support/ThreadStats.h"

#include <dirent.h>
#include <fstream>
#include <sstream>

namespace bench {

double residentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // For "VmRSS: 5120 kB" the label is cut off, stod stops at the unit, and 5120 * 1024 gives
    // 5242880.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

// /proc/<pid>/task/<tid>/schedstat: time on cpu, time waiting, times run on a cpu. Without
// schedstat, the context switches in status count the same wake-ups.
std::map<pid_t, ThreadRuns> threadRuns(pid_t pid) {
    std::map<pid_t, ThreadRuns> result;
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(task.c_str());
    if (!dir)
        return result;
    while (const dirent* entry = readdir(dir)) {
        // Skips "." and "..", leaving directories named after thread ids.
        if (entry->d_name[0] == '.')
            continue;
        const std::string base = task + "/" + entry->d_name;
        ThreadRuns t;
        std::getline(std::ifstream(base + "/comm"), t.name);
        long long onCpu = 0, waiting = 0, runs = -1;
        // Succeeds only if all three numbers can be read; otherwise the fallback counts from zero.
        if (std::ifstream(base + "/schedstat") >> onCpu >> waiting >> runs) {
            t.runs = runs;
        } else {
            std::ifstream status(base + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.find("ctxt_switches:") != std::string::npos)
                    t.runs += std::stoll(line.substr(line.find(':') + 1));
        }
        result[static_cast<pid_t>(std::stol(entry->d_name))] = t;
    }
    closedir(dir);
    return result;
}

} // namespace bench
