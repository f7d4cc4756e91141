#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) under the prefix /usr and checks what lands
# there: exactly the expected files with their modes, a menu entry desktop-file-validate accepts,
# metainfo appstreamcli accepts, manual pages man renders without a warning, and programs that
# answer --version and --help without a display.
# Usage: install_test.sh <build folder> <staging folder> <version>
set -euo pipefail

build=$1
staging=$2
version=$3
id=de.fernwerk.Fernwerk
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$staging"
DESTDIR="$staging" cmake --install "$build" --prefix /usr >/dev/null
usr="$staging/usr"

# Path and mode of every file the installation must hold, and nothing else.
expected="755 bin/fernwerk
755 bin/fernwerk-anruf
644 share/applications/$id.desktop
644 share/gnome-shell/extensions/fernwerk@fernwerk.de/extension.js
644 share/gnome-shell/extensions/fernwerk@fernwerk.de/metadata.json
644 share/icons/hicolor/scalable/apps/$id.svg
644 share/man/man1/fernwerk-anruf.1.gz
644 share/man/man1/fernwerk.1.gz
644 share/metainfo/$id.metainfo.xml"
actual=$(cd "$usr" && find . ! -type d -printf '%m %P\n' | sort -k2)
other=$(cd "$staging" && find . -mindepth 1 -maxdepth 1 ! -name usr -printf '%P\n')
if [ "$actual" != "$expected" ] || [ -n "$other" ]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    [ -z "$other" ] || echo "outside usr/: $other" >&2
fi

desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
icon="$usr/share/icons/hicolor/scalable/apps/$id.svg"

# Hints (suggestions of further categories) are allowed; warnings and errors are not.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -Eq 'error:|warning:' <<<"$out"; then
    fail "desktop-file-validate: $out"
fi
if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    fail "appstreamcli validate: $out"
fi
xmllint --noout "$icon" || fail "the icon is no well-formed SVG"

# The pieces name each other: the menu entry runs an installed program and shows the installed
# icon; the metainfo launches that menu entry.
grep -qx "Exec=fernwerk" "$desktop" || fail "the menu entry does not run fernwerk"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

for page in fernwerk fernwerk-anruf; do
    file="$usr/share/man/man1/$page.1.gz"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)
    grep -q "^Fernwerk $version " <<<"$text" || fail "man $page does not show version $version"
done

# GNOME Shell finds the extension by its folder, which must carry the extension's own uuid.
extension="$usr/share/gnome-shell/extensions/fernwerk@fernwerk.de"
grep -q '"uuid": "fernwerk@fernwerk.de"' "$extension/metadata.json" ||
    fail "the extension's metadata does not name its folder's uuid"
grep -q '"shell-version": \["43"\]' "$extension/metadata.json" ||
    fail "the extension's metadata does not name GNOME Shell 43"

# The staged programs, with no display at all.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${nodisplay[@]}" "$usr/bin/fernwerk" --version) || fail "fernwerk --version failed"
[ "$out" = "fernwerk $version" ] || fail "fernwerk --version printed '$out'"
"${nodisplay[@]}" "$usr/bin/fernwerk" --help | grep -q '^Usage: fernwerk ' ||
    fail "fernwerk --help shows no usage"
"${nodisplay[@]}" "$usr/bin/fernwerk-anruf" --help | grep -q 'NUMBER' ||
    fail "fernwerk-anruf --help shows no usage"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install into $staging: all checks passed"
