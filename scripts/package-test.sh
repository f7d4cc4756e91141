#!/usr/bin/env bash
# Builds the Debian package and tries it on this machine: lintian must report no error; the
# package installs with dpkg -i (apt-get -f install brings missing dependencies); the installed
# program answers --version and opens its window on a private X display; removing and purging
# the package leaves none of its files.
# Needs root or sudo. A package of this name that is already installed is refused, not replaced.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
package=fernwerk
version=$(sed -n 's/^project(Fernwerk VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "package-test: need root (or sudo)" >&2; exit 1; }
    sudo=(sudo)
fi

fail() {
    echo "package-test: FAIL: $*" >&2
    exit 1
}

installed() {
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'
}

known_to_dpkg() {
    dpkg-query -W -f='${Status}' "$package" >/dev/null 2>&1 &&
        ! dpkg-query -W -f='${Status}' "$package" | grep -q 'not-installed'
}

# Runs a dpkg or apt-get command; while another one holds dpkg's lock, waits and tries again.
with_dpkg_lock() {
    local output status
    for _ in $(seq 1 120); do
        if output=$("${sudo[@]}" "$@" 2>&1); then
            printf '%s\n' "$output"
            return 0
        else
            status=$?
        fi
        if ! grep -qi 'lock' <<<"$output"; then
            printf '%s\n' "$output" >&2
            return $status
        fi
        sleep 5
    done
    printf '%s\n' "$output" >&2
    return 1
}

if known_to_dpkg; then
    fail "$package is already known to dpkg on this machine; purge it first (dpkg -P $package)"
fi

deb=$("$root/scripts/package.sh")
[ -f "$deb" ] || fail "no package built"
echo "== package: $deb"

# Whatever happens below, the machine is left without the package.
cleanup() {
    if known_to_dpkg; then
        with_dpkg_lock dpkg -P "$package" >/dev/null || true
    fi
}
trap cleanup EXIT

echo "== lintian"
# Warnings and infos are shown; only errors fail the check.
lintian --fail-on error --display-level '>=info' "$deb" 2>&1 |
    grep -v '^running with root privileges is not recommended!$' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

echo "== dependencies (from dpkg-shlibdeps)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
# One entry per line; versioned entries for the libraries the programs link show that
# dpkg-shlibdeps wrote them.
entries=$(sed 's/, /\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6; do
    awk -v l="$library (>= " 'index($0, l) == 1 { found = 1 } END { exit !found }' <<<"$entries" ||
        fail "Depends lacks a versioned $library: $depends"
done
for library in libx11-6 libxtst6 libxss1; do
    awk -v l="$library" '$1 == l { found = 1 } END { exit !found }' <<<"$entries" ||
        fail "Depends lacks $library: $depends"
done

echo "== install"
if ! with_dpkg_lock dpkg -i "$deb"; then
    echo "dpkg -i left dependencies open; apt-get -f install brings them"
    DEBIAN_FRONTEND=noninteractive with_dpkg_lock apt-get -f install -y -q \
        -o DPkg::Lock::Timeout=600
fi
installed || fail "$package is not installed after dpkg -i"

# The package's files (not its folders), from the package itself.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
[ "${#files[@]}" -gt 0 ] || fail "the package lists no files"
for f in "${files[@]}"; do
    [ -e "$f" ] || fail "$f is missing after the installation"
done

echo "== installed program"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/fernwerk --version)
echo "$out"
[ "$out" = "fernwerk $version" ] || fail "fernwerk --version printed '$out'"
/usr/bin/fernwerk-anruf --help >/dev/null || fail "fernwerk-anruf --help failed"
[ "$(man -w fernwerk)" = /usr/share/man/man1/fernwerk.1.gz ] || fail "man does not find fernwerk(1)"
[ "$(man -w fernwerk-anruf)" = /usr/share/man/man1/fernwerk-anruf.1.gz ] ||
    fail "man does not find fernwerk-anruf(1)"

echo "== installed program on a private X display"
# The installed program opens its window and saves its files into a fresh storage folder.
storage=$(mktemp -d)
window=$(XDG_DATA_HOME="$storage" xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '
    /usr/bin/fernwerk 2>/dev/null &
    pid=$!
    for _ in $(seq 1 100); do
        name=$(xdotool search --name "^Fernwerk" getwindowname 2>/dev/null) && break
        sleep 0.1
    done
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "$name"') || true
echo "window: $window"
saved=$(ls "$storage/Fernwerke" 2>/dev/null | tr '\n' ' ')
rm -rf "$storage"
[ "$window" = "Fernwerk V$version" ] || fail "no window 'Fernwerk V$version' appeared"
[[ "$saved" == *Einstellungen.ini* ]] || fail "no settings file was saved (folder: $saved)"

echo "== remove and purge"
with_dpkg_lock dpkg -r "$package"
if installed; then fail "$package is still installed after dpkg -r"; fi
# The package has no conffiles, so the removal already takes every file; the purge then has
# nothing left to do but must not fail either.
for f in "${files[@]}" /usr/share/doc/$package; do
    [ ! -e "$f" ] || fail "$f is still there after dpkg -r"
done
out=$(with_dpkg_lock dpkg -P "$package" 2>&1) || fail "dpkg -P failed: $out"
if known_to_dpkg; then fail "dpkg still knows $package after the purge"; fi
echo "package-test: OK ($deb installed, ran, removed and purged cleanly)"
