#!/usr/bin/env bash
# Builds the Debian package in build-package/ (its own build folder, apart from build/ and
# build-test/) with Debian's hardening flags, and prints the path of the .deb.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-package"
cd "$root"

# dpkg-buildflags gives the flags Debian builds its own packages with, here with every hardening
# feature (stack protector, fortify, PIE, relro and bind-now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DFERNWERK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 >&2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/*.deb
