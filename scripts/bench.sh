#!/usr/bin/env bash
# Builds the benchmarks Release in build-bench and runs them there (their files land in a
# temporary folder of build-bench). Extra arguments go to every benchmark executable, e.g.
# --benchmark_repetitions=5.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
benchmarks=(table_file_bench recording_cpu_bench)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWERK_BENCH=ON \
    -DFERNWERK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${benchmarks[@]}"

cd "$build"
for b in "${benchmarks[@]}"; do
    "$build/bench/$b" "$@"
done
