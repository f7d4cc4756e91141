// A sign, visible to other processes, that a copy of the program runs on this machine: the
// installer looks for it to find a running copy of any version, and waits for it to go, which
// happens only when the process has ended and its files are free.
#pragma once

namespace fernwerk {

// Where the system has such signs (a named mutex on Windows): sets it for the life of the process.
// Elsewhere nothing.
void LaufzeichenSetzen();

} // namespace fernwerk
