#!/usr/bin/env bash
# Builds the benchmarks Release in build-bench, runs every one of them for BENCH_ROUNDS rounds
# (default 5), collects their figures in build-bench/results.json and renders BENCHMARKS.md from
# it. BENCH_ONLY="input_bench start_driver" runs only those programs (the table then marks the
# other rows as not measured). Each program starts and stops its own private Xvfb + openbox.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
rounds=${BENCH_ROUNDS:-5}
programs=(table_file_bench call_handler_bench input_bench wait_bench recording_cpu_bench
    call_click_driver start_driver)
if [ -n "${BENCH_ONLY:-}" ]; then
    read -r -a programs <<<"$BENCH_ONLY"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWERK_BENCH=ON \
    -DFERNWERK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${programs[@]}"

results="$build/results"
rm -rf "$results"
mkdir -p "$results"
cut -d' ' -f1-3 /proc/loadavg >"$results/load-before"
failed=()
cd "$build" # the table file benchmark writes its files below the current directory
for p in "${programs[@]}"; do
    echo "== $p ($rounds rounds)"
    if ! "$build/bench/$p" --rounds="$rounds" --out="$results/$p.json"; then
        failed+=("$p")
    fi
done
cut -d' ' -f1-3 /proc/loadavg >"$results/load-after"

python3 "$root/scripts/bench_report.py" --results "$results" --rounds "$rounds" \
    --json "$build/results.json" --markdown "$root/BENCHMARKS.md"
if [ ${#failed[@]} -gt 0 ]; then
    echo "bench: failed: ${failed[*]}" >&2
    exit 1
fi
