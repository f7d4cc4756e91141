// What the kernel counts for a running process: resident memory and, per thread, how often it
// was put on a processor (each wake-up of a sleeping thread counts once).
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

namespace bench {

// VmRSS in bytes; 0 when the process is gone.
double residentBytes(pid_t pid);

struct ThreadRuns {
    std::string name;   // the thread's comm
    long long runs = 0; // times scheduled in so far
};
// By thread id.
std::map<pid_t, ThreadRuns> threadRuns(pid_t pid);

} // namespace bench
