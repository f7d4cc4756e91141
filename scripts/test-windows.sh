#!/usr/bin/env bash
# Runs the Windows tests of a MinGW-w64 build (default build-windows) under Wine, on a private
# Xvfb display and in a throw-away Wine prefix. Wineserver and Xvfb are stopped and the prefix is
# removed also when a test fails or the run is interrupted.
set -euo pipefail
build=${1:-build-windows}

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver"; do
    [ -x "$tool" ] || { echo "test-windows: $tool not found (make test-windows installs wine64)" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fernwerk-wine.XXXXXX")
xvfb_pid=
stop() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    local status=$?
    if [ -d "$scratch/prefix" ]; then
        WINEPREFIX="$scratch/prefix" timeout 30 "$wineserver" -k 2>/dev/null || true
        WINEPREFIX="$scratch/prefix" timeout 30 "$wineserver" -w 2>/dev/null || true
    fi
    stop "$xvfb_pid"
    rm -rf "$scratch"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display itself and names it once it accepts clients. Without -noreset it
# resets whenever its last client leaves, as between two Wine programs, and goes back to the US
# keyboard: the French layout a test sets before starting its program would be gone by then.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$scratch/display" ] || { echo "test-windows: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(cat "$scratch/display")"

# No window manager: Wine then keeps the keyboard focus to itself and the X server's focus never
# moves. With one (openbox tried), Wine takes the X focus and brings its modifier keys in line
# with the X keyboard, which knows nothing of keys held by keybd_event: a right Ctrl held that way
# reads as up. The price is a wait of two seconds for each window destroyed, which Wine spends
# expecting a window manager's answer.
export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko download prompts, no menu entries in the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

start=$(date +%s)
if ! timeout 600 "$wine" wineboot --init >"$scratch/wineboot.log" 2>&1; then
    echo "test-windows: wineboot failed or timed out" >&2
    cat "$scratch/wineboot.log" >&2
    exit 1
fi
timeout 120 "$wineserver" -w || true
echo "test-windows: Wine prefix ready in $(($(date +%s) - start)) s"

ctest --test-dir "$build" --output-on-failure --timeout 600 --no-tests=error
