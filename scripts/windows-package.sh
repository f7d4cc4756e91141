#!/usr/bin/env bash
# What a Windows user downloads, cross-built on Debian (make windows): in BUILD (default
# build-win64) the release build of fernwerk.exe and fernwerk-anruf.exe against the Qt for Windows
# of scripts/windows-qt.sh, then
#   Fernwerk-<version>-win64.zip   the two programs with exactly the DLLs and plugins they load
#   Fernwerk-<version>-setup.exe   the installer, made by makensis from the same files.
# Environment: JOBS (default 2); FERNWERK_VERSION builds under another version number than the
# project's (for the update test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-build-win64}")
jobs=${JOBS:-2}

qt=$("$root/scripts/windows-qt.sh")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWERK_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_HOST_PATH=/usr \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/tests/windows/mingw-w64-x86_64.cmake" \
    -DFERNWERK_VERSION="${FERNWERK_VERSION:-}" >/dev/null
cmake --build "$build" -j "$jobs" --target fernwerk fernwerk-anruf

version=${FERNWERK_VERSION:-$(sed -n 's/^project(Fernwerk VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[ -n "$version" ] || { echo "windows-package: no version in CMakeLists.txt" >&2; exit 1; }
name=Fernwerk-$version-win64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles"

strip=x86_64-w64-mingw32-strip
objdump=x86_64-w64-mingw32-objdump
install -m 644 "$build/bin/fernwerk.exe" "$build/bin/fernwerk-anruf.exe" "$stage/"
# The Windows platform plugin, and the style plugin that gives the window the system's look.
install -m 644 "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
install -m 644 "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
"$strip" --strip-unneeded "$stage/fernwerk.exe" "$stage/fernwerk-anruf.exe"

# Every DLL the programs and plugins import, and what those import in turn, as far as Qt's bin
# folder has it (Qt, the MinGW runtime); the rest comes with Windows.
declare -A taken=()
queue=("$stage/fernwerk.exe" "$stage/fernwerk-anruf.exe" "$stage/platforms/qwindows.dll"
    "$stage/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -z "${taken[$key]:-}" ] || continue
        taken[$key]=1
        if [ -f "$qt/bin/$dll" ]; then
            install -m 644 "$qt/bin/$dll" "$stage/"
            queue+=("$stage/$dll")
        fi
    done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
for needed in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$stage/$needed" ] || { echo "windows-package: $needed was not picked up" >&2; exit 1; }
done

# The licence texts of the program and of everything shipped with it; the overview is also the
# installer's licence page.
"$root/scripts/windows-lizenzen.py" "$stage/Lizenzen" "$root/packaging/debian/copyright"
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/packaging/windows/Lizenzen.txt"; } >"$stage/Lizenzen/LIESMICH.txt"

rm -f "$build/$name.zip"
(cd "$build/package" && find "$name" -type f | LC_ALL=C sort | xargs cmake -E tar cf "$build/$name.zip" --format=zip)

# The installer's file lists: what it puts in place and, in reverse, what its uninstaller removes.
files=$build/package/files.nsh
unfiles=$build/package/unfiles.nsh
: > "$files"
: > "$unfiles"
(cd "$stage" && find . -type f | sort) | while read -r f; do
    f=${f#./}
    dir=$(dirname "$f")
    [ "$dir" = . ] && dir= || dir=\\${dir//\//\\}
    printf 'SetOutPath "$INSTDIR%s"\n!insertmacro DateiErsetzen "%s" "%s"\n' "$dir" "$stage/$f" \
        "${f//\//\\}" >> "$files"
done
(cd "$stage" && find . -type f | sort) | while read -r f; do
    f=${f#./}
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}" >> "$unfiles"
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    dir=${dir#./}
    printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}" >> "$unfiles"
done

setup=$build/Fernwerk-$version-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DUNFILES="$unfiles" \
    -DICON="$build/packaging/windows/fernwerk.ico" -DOUTFILE="$setup" \
    -DLIZENZ="$stage/Lizenzen/LIESMICH.txt" \
    "$root/packaging/windows/installer.nsi"

echo "windows-package: $build/$name.zip"
echo "windows-package: $setup"
