// Starting and stopping the programs a benchmark measures from outside.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Starts the program (looked up in PATH when it has no slash) with extra environment entries
// ("NAME=value") on top of this process's own; its output goes to /dev/null unless logFile is
// given. The child dies with this process. Throws std::runtime_error when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
            const std::string& logFile = {});
// Runs the program to its end; its exit code, or -1 when it did not exit normally.
int run(const std::vector<std::string>& argv);
// Waits for the child to end on its own; its exit code, or -1 when it did not exit normally or
// had to be killed at the deadline.
int waitFor(pid_t pid, std::chrono::seconds timeout);
// SIGTERM, then SIGKILL after two seconds; reaps the child.
void stop(pid_t& pid);
// True once the child has ended (and reaps it).
bool ended(pid_t pid);

} // namespace bench
