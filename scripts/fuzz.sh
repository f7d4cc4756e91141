#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each of them for the given number of
# seconds (default 60), starting from its corpus in the repository (fuzz/corpus/<target>). New
# inputs the fuzzer keeps go to build-fuzz/corpus/<target>, crashing inputs to
# build-fuzz/findings/<target>.
# With --keep (make fuzz-long), what the run found is afterwards merged into the repository's
# corpus: its inputs all stay, and of the new ones only those that reach code or branches the
# corpus does not yet reach are added, ready to commit.
# Each input may use at most 512 MB of resident memory and 256 MB in one allocation, so that a
# file that makes the reader's memory explode counts as a finding rather than stalling the run.
# FUZZ_RUNS=N also stops each target after N executions (seconds 0: only then), e.g.
# `make fuzz-long FUZZ_LONG_SECONDS=0 FUZZ_RUNS=10000000` for the depth FUZZING.md records.
# Prints per target the executions and the coverage reached; exits non-zero when any target finds
# a fault.
set -euo pipefail

seconds=${1:-60}
keep=${2:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
targets=(table_file datagram ini)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFERNWERK_FUZZ=ON -DFERNWERK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/%/_fuzzer}"

limits=(-rss_limit_mb=512 -malloc_limit_mb=256)
# ASan holds freed memory back to catch its use after free. Its default of 256 MB, with the
# allocator's caches, grew a long run's resident size to the 512 MB limit; one input frees far less
# than 64 MB, and giving memory back sooner also saves time on every input. Recording 30 frames
# of every allocation's stack took a tenth of the settings target's time; a report keeps the
# innermost 5 of where a block was allocated and freed, and the whole stack of the fault itself.
export ASAN_OPTIONS="quarantine_size_mb=64:malloc_context_size=5${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
stop_after=()
if [ -n "${FUZZ_RUNS:-}" ]; then
    stop_after=(-runs="$FUZZ_RUNS")
fi
status=0
summary=()
for target in "${targets[@]}"; do
    fuzzer="$build/fuzz/${target}_fuzzer"
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/$target.log"
    mkdir -p "$corpus" "$findings"
    if [ "$seconds" = 0 ] && [ -n "${FUZZ_RUNS:-}" ]; then
        echo "== $target: $FUZZ_RUNS executions"
    else
        echo "== $target: ${seconds}s${FUZZ_RUNS:+ or $FUZZ_RUNS executions}"
    fi
    started=$SECONDS
    if ! "$fuzzer" "$corpus" "$root/fuzz/corpus/$target" -max_total_time="$seconds" "${stop_after[@]}" "${limits[@]}" \
        -print_final_stats=1 -artifact_prefix="$findings/" 2>&1 | tee "$log" | { grep -v '^#' || true; }; then
        echo "== $target: FINDING, see $findings" >&2
        status=1
    fi
    took=$((SECONDS - started))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
    if [[ $keep == --keep ]]; then
        "$fuzzer" -merge=1 "${limits[@]}" "$root/fuzz/corpus/$target" "$corpus" \
            >"$build/$target.merge.log" 2>&1
    fi
    summary+=("$target: ${runs:-?} executions in ${took}s, ${cov:-no coverage line}, corpus $(ls "$root/fuzz/corpus/$target" | wc -l) inputs")
done
printf '== %s\n' "${summary[@]}"
exit $status
