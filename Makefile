# Entry points. `make run` builds and starts Fernwerk; `make test` builds and runs every test.
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 600
BENCH_ROUNDS ?= 5
VERSION := $(shell awk '/^project.Fernwerk VERSION/ {print $$3}' CMakeLists.txt)
# The version of the build that the Windows test installs over a running copy of this one.
NEXT_VERSION := $(shell echo $(VERSION) | awk -F. '{print $$1 "." $$2 "." $$3 + 1}')

.PHONY: setup build run test screenshots windows test-windows test-windows-layer package package-test fuzz fuzz-long bench format format-check clean

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DFERNWERK_TESTS=OFF >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run.sh build/bin/fernwerk

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer. The benchmarks are built here
# too, so that they keep compiling, but only `make bench` runs them.
test: setup
	@cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFERNWERK_SANITIZE=ON \
		-DFERNWERK_BENCH=ON >/dev/null
	@cmake --build build-test -j $(JOBS)
	@ctest --test-dir build-test --output-on-failure -j $(JOBS)

# The window in several states, and as it opens on smaller and scaled screens, as PNG files in
# build/screenshots/ (rendered on Qt's offscreen platform; no display needed).
screenshots: build
	@build/tools/fernwerk-screenshots build/screenshots

# The Debian package, built in build-package/; package-test installs, runs and removes it (root).
package: setup
	@scripts/package.sh

package-test: setup
	@scripts/package-test.sh

# What a Windows user downloads, cross-built with MinGW-w64 against the Qt for Windows in
# ../shared/qt-windows/: build-win64/Fernwerk-<version>-win64.zip and Fernwerk-<version>-setup.exe.
windows:
	@scripts/setup.sh --windows
	@JOBS=$(JOBS) scripts/windows-package.sh build-win64

# The Win32 layer and its tests, cross-compiled with MinGW-w64 and run under Wine on Xvfb; then
# the program built for Windows as `make windows` builds it, installed by its installer and used
# end to end under Wine (tests/windows/e2e.sh), also updated by an installer of the next version
# number (built in build-win64-update) and back. Installs MinGW-w64, Wine and NSIS, which
# `make test` never needs.
test-windows: windows test-windows-layer
	@FERNWERK_VERSION=$(NEXT_VERSION) JOBS=$(JOBS) scripts/windows-package.sh build-win64-update
	@tests/windows/e2e.sh build-win64/Fernwerk-$(VERSION)-setup.exe build-windows/desk_target.exe \
		build-win64-update/Fernwerk-$(NEXT_VERSION)-setup.exe

# The Win32 layer's own tests alone; they need no Qt for Windows.
test-windows-layer:
	@scripts/setup.sh --windows
	@cmake -S tests/windows -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tests/windows/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build build-windows -j $(JOBS)
	@scripts/test-windows.sh build-windows

# Each fuzz target from its corpus in fuzz/corpus; fuzz-long runs deeper and leaves the corpus
# there minimized with what it found, to be committed.
fuzz: setup
	@scripts/fuzz.sh $(FUZZ_SECONDS)

fuzz-long: setup
	@scripts/fuzz.sh $(FUZZ_LONG_SECONDS) --keep

# Release build in build-bench; writes build-bench/results.json and renders BENCHMARKS.md.
bench: setup
	@BENCH_ROUNDS=$(BENCH_ROUNDS) scripts/bench.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: setup
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	@rm -rf build build-test build-fuzz build-bench build-package build-windows build-win64 build-win64-update
