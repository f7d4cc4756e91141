#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each of them for the given number of
# seconds (default 60), starting from its committed seed corpus. New inputs the fuzzer keeps go
# to build-fuzz/corpus/<target>, crashing inputs to build-fuzz/findings/<target>.
# Each input may use at most 512 MB of resident memory and 256 MB in one allocation, so that a
# file that makes the reader's memory explode counts as a finding rather than stalling the run.
# Exits non-zero when any target finds a fault.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
targets=(table_file datagram ini)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERNWERK_FUZZ=ON -DFERNWERK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: ${seconds}s"
    if ! "$build/fuzz/${target}_fuzzer" "$corpus" "$root/fuzz/corpus/$target" \
        -max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=256 -print_final_stats=1 \
        -artifact_prefix="$findings/"; then
        echo "== $target: FINDING, see $findings" >&2
        status=1
    fi
done
exit $status
