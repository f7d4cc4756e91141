#!/usr/bin/env bash
# Makes the Qt for Windows that the Windows build links against ready in a cache folder and prints
# that folder: unpacks qt-6.4.2-mingw-w64.tar.xz after checking its SHA-256 against the .sha256
# file beside it. Downloads nothing. An installation already unpacked from the same archive is
# used as it is.
#
# Environment: FERNWERK_QT_WINDOWS_DIR, the folder holding the archive and its .sha256
#   (default ../shared/qt-windows beside the source tree); FERNWERK_CACHE_DIR (default
#   ${XDG_CACHE_HOME:-~/.cache}/fernwerk).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=qt-6.4.2-mingw-w64
source_dir=${FERNWERK_QT_WINDOWS_DIR:-$root/../shared/qt-windows}
cache=${FERNWERK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/fernwerk}
archive=$source_dir/$name.tar.xz
sums=$archive.sha256

if [ ! -f "$archive" ] || [ ! -f "$sums" ]; then
    cat >&2 <<MSG
windows-qt: no Qt for Windows: $archive (and its .sha256) not found.
Nothing is downloaded. To make one on Debian 12 (about an hour on two cores):
  scripts/build-qt-mingw.sh            builds Debian's qt6-base 6.4.2 source with MinGW-w64
then pack the installation it made (in ~/.cache/fernwerk/$name):
  tar -C ~/.cache/fernwerk -cJf $name.tar.xz $name
  sha256sum $name.tar.xz > $name.tar.xz.sha256
and put both files into $source_dir (or set FERNWERK_QT_WINDOWS_DIR). README.md, section
"Building for Windows on Debian", says how that Qt is configured.
MSG
    exit 1
fi

expected=$(awk '{print $1; exit}' "$sums")
target=$cache/$name
stamp=$target/.fernwerk-archive-sha256
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$expected" ] \
    && [ -f "$target/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "$target"
    exit 0
fi

actual=$(sha256sum "$archive" | awk '{print $1}')
if [ "$actual" != "$expected" ]; then
    echo "windows-qt: $archive has SHA-256 $actual, $sums says $expected: not used" >&2
    exit 1
fi

mkdir -p "$cache"
scratch=$(mktemp -d "$cache/.unpack.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tar -C "$scratch" -xJf "$archive"
[ -f "$scratch/$name/lib/cmake/Qt6/qt.toolchain.cmake" ] || {
    echo "windows-qt: $archive holds no $name/lib/cmake/Qt6/qt.toolchain.cmake" >&2
    exit 1
}
echo "$expected" > "$scratch/$name/.fernwerk-archive-sha256"
rm -rf "$target"
mv "$scratch/$name" "$target"
echo "windows-qt: unpacked $name into $target" >&2
echo "$target"
