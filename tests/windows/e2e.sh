#!/usr/bin/env bash
# Fernwerk on Windows from installation to removal, under Wine on a private Xvfb display with
# openbox, in a throw-away Wine prefix:
#   tests/windows/e2e.sh SETUP.exe DESK_TARGET.exe [UPDATE_SETUP.exe]
# The installer installs silently; the installed fernwerk.exe shows its window, keeps its files in
# C:\ProgramData\Fernwerke, listens over IPv4 and IPv6, takes calls sent from Linux onto the
# Windows clipboard and types them into desk_target.exe's edit field as recorded by clicks in its
# own window; a close saves, a new start restores, a second start is refused; the uninstaller
# removes the program and keeps the user's files. UPDATE_SETUP.exe, an installer of another
# version, is installed over the running program silently, and SETUP.exe back over it through
# its pages: each time every shipped file is replaced, the program runs again in the new version
# and the user's files stay; a cancel on the installer's first pages leaves the program running. Every failure names its step; the screen and
# the logs of a failed run are kept in e2e-failure/ beside SETUP.exe. Xvfb, openbox and the
# wineserver are stopped, also when a step fails or the run is interrupted.
#
# KNOWN_FAULTS (environment) lists faults fixed on other branches, by name; a step that fails
# only through a listed fault is reported and the run goes on; a listed table-save that does not
# show fails the run, so that the list is emptied once the fix is in:
#   table-save   step tables are not saved on Windows (the close is refused)
#   stale-lock   a lock left by a killed copy blocks the next start
#   lost-digit   the first digits of a number go to the window that had the focus before the
#                replay's click, when typing starts before the clicked window has taken it
#   raise-first  a refused second start leaves the first copy's window behind the window that
#                was in front: the first copy is asked to come forward before the second one's
#                message box appears, and closing that box hands the focus back elsewhere
set -euo pipefail
setup=$(realpath "$1")
target_exe=$(realpath "$2")
update_setup=${3:+$(realpath "$3")}
KNOWN_FAULTS=${KNOWN_FAULTS-}
here=$(cd "$(dirname "$0")" && pwd)
failure_dir=$(dirname "$setup")/e2e-failure

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fernwerk-e2e.XXXXXX")
xvfb_pid=
openbox_pid=
step_name="start"
version=$(sed -n 's/.*Fernwerk-\([0-9.]*\)-setup\.exe$/\1/p' <<<"$setup")
title="Fernwerk V$version"

stop() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    local status=$?
    if [ $status -ne 0 ] && [ -n "${DISPLAY:-}" ]; then
        rm -rf "$failure_dir"
        mkdir -p "$failure_dir"
        python3 "$here/e2e/screenshot.py" "$failure_dir/screen.png" 2>/dev/null || true
        cp "$scratch"/*.log "$failure_dir/" 2>/dev/null || true
        cp -r "$scratch/prefix/drive_c/ProgramData/Fernwerke" "$failure_dir/" 2>/dev/null || true
        echo "e2e: screen and logs of the failed run in $failure_dir" >&2
    fi
    if [ -d "$scratch/prefix" ]; then
        WINEPREFIX="$scratch/prefix" timeout 30 "$wineserver" -k 2>/dev/null || true
        WINEPREFIX="$scratch/prefix" timeout 30 "$wineserver" -w 2>/dev/null || true
    fi
    stop "$openbox_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() {
    step_name=$1
    echo "e2e: $step_name"
}
fail() {
    echo "e2e: FAILED at step '$step_name': $*" >&2
    exit 1
}
known() { [[ " $KNOWN_FAULTS " == *" $1 "* ]]; }
# A check that fails through a known fault: reported, and the run goes on.
expected_failure() {
    echo "e2e: expected failure at step '$step_name' (known fault $1): $2"
    seen_faults+=" $1"
}
seen_faults=""

# Waits up to $1 seconds for the command to succeed.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

# ---- the desktop and the prefix --------------------------------------------------------------
step "private X display with openbox"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$(cat "$scratch/display")"
mkdir -p "$scratch/openbox"
printf '<openbox_config xmlns="http://openbox.org/3.4/rc"><focus><focusNew>yes</focusNew></focus></openbox_config>\n' \
    >"$scratch/openbox/rc.xml"
openbox --config-file "$scratch/openbox/rc.xml" >"$scratch/openbox.log" 2>&1 &
openbox_pid=$!
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    || fail "openbox did not start"

export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
step "Wine prefix"
timeout 600 "$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 || fail "wineboot failed"
timeout 120 "$wineserver" -w || true

drive=$WINEPREFIX/drive_c
install_dir="$drive/Program Files/Fernwerk"
storage="$drive/ProgramData/Fernwerke"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fernwerk'

registry_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# ---- installation ----------------------------------------------------------------------------
step "silent installation"
timeout 120 "$wine" "$setup" /S /AUTOSTART || fail "the installer ended with $?"
for f in fernwerk.exe fernwerk-anruf.exe uninstall.exe platforms/qwindows.dll; do
    [ -f "$install_dir/$f" ] || fail "$f is not in C:\\Program Files\\Fernwerk"
done
[ -f "$menu/Fernwerk.lnk" ] || fail "no Start-menu entry"
[ -f "$menu/StartUp/Fernwerk.lnk" ] || fail "no autostart entry although /AUTOSTART was given"
[ "$(registry_value DisplayName)" = "Fernwerk" ] || fail "Apps & features: DisplayName"
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "Apps & features: DisplayVersion"
[ "$(registry_value Publisher)" = "Fernwerk developers" ] || fail "Apps & features: Publisher"
[ "$(registry_value DisplayIcon)" = 'C:\Program Files\Fernwerk\fernwerk.exe,0' ] ||
    fail "Apps & features: DisplayIcon is '$(registry_value DisplayIcon)'"

step "licence texts in the installed folder and the zip"
licences="LIESMICH.txt Fernwerk.txt Qt-LGPL-3.txt GPL-3.txt Qt-Drittanbieter.txt MinGW-w64.txt"
zip=${setup%-setup.exe}-win64.zip
in_zip=$(unzip -l "$zip")
for f in $licences; do
    [ -s "$install_dir/Lizenzen/$f" ] || fail "Lizenzen\\$f is not installed"
    grep -q "/Lizenzen/$f\$" <<<"$in_zip" || fail "Lizenzen/$f is not in $(basename "$zip")"
done
for part in zlib pcre2 harfbuzz-ng libpng double-conversion md4c; do
    grep -q "src/3rdparty/$part" "$install_dir/Lizenzen/Qt-Drittanbieter.txt" ||
        fail "no notice for Qt's bundled $part"
done

step "the shortcuts start in the installation folder"
for lnk in "$menu/Fernwerk.lnk" "$menu/StartUp/Fernwerk.lnk"; do
    grep -qx 'C:\\Program Files\\Fernwerk' <<<"$(strings -el "$lnk")" ||
        fail "$(basename "$(dirname "$lnk")")/Fernwerk.lnk starts elsewhere: $(strings -el "$lnk" | tr '\n' ' ')"
done

step "the storage folder exists for every user"
# Wine keeps no access lists on files (it maps them to the owner's mode bits): whether the local
# Users group may change files cannot be read back here. The installer ends with 5 when the
# system refuses the list; the exit code 0 above says that it took it.
[ -d "$storage" ] || fail "the installer did not create C:\\ProgramData\\Fernwerke"

step "the installed programs: window program, icon, version, DPI-aware manifest"
file "$install_dir/fernwerk.exe" | grep -q 'PE32+ executable (GUI) x86-64' ||
    fail "fernwerk.exe is no 64-bit window program: $(file -b "$install_dir/fernwerk.exe")"
file "$install_dir/fernwerk-anruf.exe" | grep -q 'PE32+ executable (console) x86-64' ||
    fail "fernwerk-anruf.exe is no 64-bit console program"
for exe in fernwerk.exe fernwerk-anruf.exe; do
    resources=$(wrestool -l "$install_dir/$exe")
    grep -q 'type=group_icon' <<<"$resources" || fail "$exe has no icon"
    wrestool -x --raw -t 16 "$install_dir/$exe" | tr -d '\0' | grep -aq "ProductVersion$version" ||
        fail "$exe has no version resource for $version"
done
wrestool -x --raw -t 24 "$install_dir/fernwerk.exe" | grep -q '>PerMonitorV2' ||
    fail "fernwerk.exe declares no per-monitor DPI awareness"

fernwerk_win='C:\Program Files\Fernwerk\fernwerk.exe'
anruf_win='C:\Program Files\Fernwerk\fernwerk-anruf.exe'

# The first top-level X window with exactly that name.
window_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# The inside of a window on the screen: "X Y WIDTH HEIGHT".
inside() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}

step "usage error in a message box"
"$wine" "$fernwerk_win" --kein-schalter >"$scratch/usage.log" 2>&1 &
usage_pid=$!
box=
wait_for 20 eval 'box=$(window_named Fernwerk); [ -n "$box" ]' || fail "no message box"
# A key sent while the box is still settling can be lost on a busy machine: sent again then.
for _ in 1 2 3 4; do
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
    wait_for 5 eval '! kill -0 $usage_pid 2>/dev/null' && break
done
status=0
wait "$usage_pid" || status=$?
[ $status -eq 2 ] || fail "exit code $status, not 2"

# ---- the target application ------------------------------------------------------------------
step "target application"
target_log=$scratch/target.log
: >"$target_log"
"$wine" "$target_exe" 'Z:'"${target_log//\//\\}" 300 560 500 200 >"$scratch/target-stdout.log" 2>&1 &
wait_for 20 grep -q ' ready ' "$target_log" || fail "desk_target did not start"
read -r _ _ tx ty tw th < <(grep ' ready ' "$target_log" | tail -n 1)
# Two recorded spots inside its edit field.
ax=$((tx + 60)) ay=$((ty + 30))
bx=$((tx + tw - 80)) by=$((ty + th - 30))

clipboard() { "$wine" "$target_exe" --clipboard 2>/dev/null; }
foreground() { "$wine" "$target_exe" --foreground 2>/dev/null; }

# ---- first start -----------------------------------------------------------------------------
port=$(python3 -c 'import socket
for _ in range(20):
    a = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); a.bind(("0.0.0.0", 0)); p = a.getsockname()[1]
    b = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    b.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    try:
        b.bind(("::", p)); print(p); break
    except OSError:
        pass')
[ -n "$port" ] || fail "no free UDP port"
mkdir -p "$storage"
printf '[Checkboxen]\r\nCheck_Automatik=1\r\nCheck_WA1Aktiv=1\r\nCheck_WA2Aktiv=1\r\nCheck_RufnummernSperren=1\r\nCheck_PortAktiv=0\r\n\r\n[Editfelder]\r\ncxSpinEdit1=%s\r\nEditSpinKeyDownKeyUpDelay=5\r\nEditSpinKey2KeyDelay=5\r\n\r\n[Hauptfenster]\r\nTop=0\r\nLeft=0\r\n' \
    "$port" >"$storage/Einstellungen.ini"

fernwerk_pid=
start_fernwerk() { # [WINEDEBUG channels for this start]
    WINEDEBUG=${1:--all} "$wine" "$fernwerk_win" >>"$scratch/fernwerk.log" 2>&1 &
    fernwerk_pid=$!
    main=
    wait_for 30 eval 'main=$(window_named "$title"); [ -n "$main" ] || [ -n "$(window_named Fernwerk)" ]' ||
        fail "no window titled '$title'"
    if [ -z "$main" ]; then
        local box
        box=$(window_named Fernwerk)
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
        wait "$fernwerk_pid" 2>/dev/null || true
        if [ -e "$storage/Fernwerk.lock" ] && known stale-lock; then
            expected_failure stale-lock "the lock of a killed copy refused the start"
            rm -f "$storage/Fernwerk.lock"
            start_fernwerk
            return
        fi
        fail "the start was refused: $(tail -n 2 "$scratch/fernwerk.log")"
    fi
    read -r ox oy _ _ < <(inside "$main")
}
# A click at a point of the program's window, in its inside's coordinates.
click_in_fernwerk() {
    xdotool mousemove "$((ox + $1))" "$((oy + $2))" click 1
    sleep 0.3
}
bound() { ss -H -uln "$1" "sport = :$port" | grep -q .; }

step "first start from the installed place"
start_fernwerk +loaddll

step "the program loads every DLL shipped with it and no other but Windows' own"
loaded=$(sed -n 's/.*:loaddll:.*Loaded L"\([^"]*\)".*/\1/p' "$scratch/fernwerk.log" | sed 's/\\\\/\\/g' | sort -u)
foreign=$(grep -iv -e '^C:\\windows\\' -e '^C:\\Program Files\\Fernwerk\\' <<<"$loaded" || true)
[ -z "$foreign" ] || fail "loaded from elsewhere: $foreign"
shipped=$(cd "$install_dir" && find . -name '*.dll' | sed 's|^\./||; s|/|\\|g' | sort)
from_install=$(sed -n 's/^C:\\Program Files\\Fernwerk\\\(.*\.dll\)$/\1/ip' <<<"$loaded" | sort)
[ "$shipped" = "$from_install" ] ||
    fail "shipped but not loaded: $(comm -23 <(echo "$shipped") <(echo "$from_install") | tr '\n' ' ')"

step "storage folder C:\\ProgramData\\Fernwerke"
wait_for 10 test -f "$storage/Fernwerk.lock" || fail "no lock file in the storage folder"

step "Port Aktiv binds IPv4 and IPv6"
! bound -4 || fail "bound before Port Aktiv was ticked"
click_in_fernwerk 120 29
wait_for 10 bound -4 || fail "nothing listens on 0.0.0.0:$port"
wait_for 10 bound -6 || fail "nothing listens on [::]:$port"

# Slot geometry: slot n's group at SlotLinks[n-1] in the group at 0,60; its buttons at y 174.
slot_left=(3 151)
button() { # slot (1, 2), button (click, paste, warten)
    local x=${slot_left[$1 - 1]}
    case $2 in click) x=$((x + 25)) ;; paste) x=$((x + 69)) ;; warten) x=$((x + 113)) ;; esac
    echo "$x $((60 + 16 + 174 + 12))"
}

step "recording into the target ends with deactivation"
click_in_fernwerk $(button 1 click)
xdotool mousemove "$ax" "$ay" click 1
wait_for 10 grep -q " down $ax $ay\$" "$target_log" || fail "the click did not reach the target"
sleep 0.5
click_in_fernwerk $(button 1 paste)

step "recording ends with Alt+1"
click_in_fernwerk $(button 2 click)
xdotool mousemove "$bx" "$by"
sleep 0.5
xdotool key alt+1
wait_for 10 eval '[ "$(foreground)" = "$title" ]' || fail "the window did not come to the front"
click_in_fernwerk $(button 2 warten)
click_in_fernwerk $(button 2 paste)

# ---- calls -----------------------------------------------------------------------------------
send_call() { # number, host
    python3 - "$1" "$2" "$port" <<'PY'
import socket, sys
number, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
family = socket.AF_INET6 if ":" in host else socket.AF_INET
s = socket.socket(family, socket.SOCK_DGRAM)
s.sendto(("fernwerk-anruf#RING#0#SIP0#Intern#Testanruf#" + number + "#").encode("ascii"), (host, port))
PY
}
# The characters typed into the target since line $1 of its log.
typed_since() { tail -n +"$(($1 + 1))" "$target_log" | sed -n 's/^[0-9]* char //p' | tr -d '\n'; }
clicks_since() { tail -n +"$(($1 + 1))" "$target_log" | sed -n 's/^[0-9]* down //p'; }

# call NUMBER SLOT (0: nothing typed; a: either slot, where a restart may have begun the rotation anew)
call_nr=0
call() {
    local number=$1 slot=$2 host=127.0.0.1
    call_nr=$((call_nr + 1))
    [ $((call_nr % 2)) -eq 0 ] && host=::1
    step "call $call_nr ($number over $host, expected in slot $slot)"
    # The user works in the program's window; its event loop goes idle before the call.
    click_in_fernwerk 600 420
    sleep 0.4
    local mark
    mark=$(wc -l <"$target_log")
    send_call "$number" "$host"
    wait_for 10 eval '[ "$(clipboard)" = "$number" ]' ||
        fail "the clipboard holds '$(clipboard)'"
    if [ "$slot" = 0 ]; then
        sleep 1
        [ -z "$(typed_since "$mark")" ] || fail "typed '$(typed_since "$mark")' although not due"
        return
    fi
    local x=$ax y=$ay
    [ "$slot" = 2 ] && x=$bx y=$by
    [ "$slot" = a ] && [ "$(clicks_since "$mark")" = "$bx $by" ] && x=$bx y=$by
    if ! wait_for 10 eval '[ "$(typed_since "$mark")" = "$number" ]'; then
        local got
        got=$(typed_since "$mark")
        if [ -n "$got" ] && [[ "$number" == *"$got" ]] && known lost-digit; then
            expected_failure lost-digit "the target got '$got'"
        else
            fail "the target got '$got' (clicks: $(clicks_since "$mark" | tr '\n' ' '))"
        fi
    fi
    [ "$(clicks_since "$mark")" = "$x $y" ] ||
        fail "clicked at '$(clicks_since "$mark" | tr '\n' ' ')', recorded was $x $y"
    sleep 0.4
    [[ "$number" == *"$(typed_since "$mark")" ]] || fail "typed more: '$(typed_since "$mark")'"
}

call 0301001 1
call 0301002 2
call 0301003 1
call 0301002 0 # a blocked repeat does not advance the rotation
call 0301004 2
step "Automatik off"
click_in_fernwerk 191 18
call 0301005 0
call 0301006 0
step "Automatik on"
click_in_fernwerk 191 18
call 0301007 1
call 0301008 2
step "a call sent with the installed fernwerk-anruf.exe"
mark=$(wc -l <"$target_log")
"$wine" "$anruf_win" --host 127.0.0.1 --port "$port" 0301009 >"$scratch/anruf.log" 2>&1 ||
    fail "fernwerk-anruf.exe: $(cat "$scratch/anruf.log")"
wait_for 10 eval '[ "$(typed_since "$mark")" = 0301009 ]' ||
    fail "the target got '$(typed_since "$mark")'"

# ---- close and restart -----------------------------------------------------------------------
# Without a process id: the program a previous installer started again, known by its window.
ended() {
    if [ -n "$fernwerk_pid" ]; then ! kill -0 "$fernwerk_pid" 2>/dev/null
    else [ -z "$(xdotool search --onlyvisible --name '^Fernwerk V' 2>/dev/null)" ]; fi
}
step "close saves settings and tables"
"$wine" "$target_exe" --close "$title" || fail "no window to close"
if ! wait_for 20 ended; then
    if known table-save; then
        expected_failure table-save "the close was refused: $(tail -n 3 "$scratch/fernwerk.log")"
        kill -9 "$fernwerk_pid" 2>/dev/null || true
        wait "$fernwerk_pid" 2>/dev/null || true
    else
        fail "the program did not end after the close"
    fi
else
    status=0
    wait "$fernwerk_pid" || status=$?
    [ $status -eq 0 ] || fail "exit code $status"
    for n in 1 2; do
        [ -s "$storage/TabelleWA$n.txt" ] || fail "TabelleWA$n.txt was not saved"
    done
fi
grep -q '^Check_PortAktiv=1' "$storage/Einstellungen.ini" || fail "Port Aktiv was not saved"
grep -q '^Check_Automatik=1' "$storage/Einstellungen.ini" || fail "Automatik was not saved"

step "a new start restores them"
start_fernwerk
wait_for 10 bound -4 || fail "Port Aktiv was not restored (IPv4)"
wait_for 10 bound -6 || fail "Port Aktiv was not restored (IPv6)"
click_in_fernwerk 600 420
sleep 0.4
mark=$(wc -l <"$target_log")
send_call 0301010 127.0.0.1
wait_for 10 eval '[ "$(clipboard)" = 0301010 ]' || fail "the clipboard holds '$(clipboard)'"
if ! wait_for 10 eval '[ -n "$(typed_since "$mark")" ]'; then
    if [[ "$seen_faults" == *table-save* ]]; then
        expected_failure table-save "the recorded steps were not restored"
    else
        fail "nothing typed: the recorded steps were not restored"
    fi
else
    wait_for 5 eval '[ "$(typed_since "$mark")" = 0301010 ]' ||
        fail "the target got '$(typed_since "$mark")'"
fi

step "a second start is refused and raises the first"
xdotool mousemove "$ax" "$ay" click 1
wait_for 10 eval '[ "$(foreground)" = "Desk target" ]' || fail "the target did not come to the front"
"$wine" "$fernwerk_win" >"$scratch/second.log" 2>&1 &
second_pid=$!
box=
wait_for 20 eval 'box=$(window_named Fernwerk); [ -n "$box" ]' || fail "no message box"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
status=0
wait "$second_pid" || status=$?
[ $status -eq 2 ] || fail "the second copy ended with $status, not 2"
if ! wait_for 10 eval '[ "$(foreground)" = "$title" ]'; then
    if known raise-first; then
        expected_failure raise-first "in front is '$(foreground)'"
    else
        fail "the first copy's window is not in front: '$(foreground)'"
    fi
fi
kill -0 "$fernwerk_pid" 2>/dev/null || fail "the first copy has ended"

step "a killed copy's lock does not block the next start"
kill -9 "$fernwerk_pid"
wait "$fernwerk_pid" 2>/dev/null || true
start_fernwerk

# A close refused through the table-save fault: the program is killed instead, and the step that
# needed the close runs again.
close_refused() {
    [[ "$seen_faults" == *table-save* ]] || fail "$1"
    expected_failure table-save "$1"
    kill -9 "$fernwerk_pid" 2>/dev/null || true
    wait "$fernwerk_pid" 2>/dev/null || true
    rm -f "$storage/Fernwerk.lock"
}

# The program a previous installer started again: the window of that title (from now on the
# expected one), its process unknown.
adopt_window() { # title
    title=$1
    main=
    wait_for 60 eval 'main=$(window_named "$title"); [ -n "$main" ]' ||
        fail "the program does not run again as '$title'"
    read -r ox oy _ _ < <(inside "$main")
    fernwerk_pid=
    wait_for 10 bound -4 || fail "the program started again does not listen"
}
# Checksums of the user's files and of the installed ones.
user_files() { (cd "$storage" && find . -type f ! -name 'Fernwerk.lock*' -exec sha256sum {} + | sort -k2); }
installed_files() { (cd "$install_dir" && find . -type f ! -name uninstall.exe -exec sha256sum {} + | sort -k2); }
staged_files() { (cd "$(dirname "$1")/package/$(basename "${1%-setup.exe}")-win64" &&
    find . -type f -exec sha256sum {} + | sort -k2); }

installer_window=
# The installer's window, through its pages by keyboard: each key after the page has come up.
start_installer() { # setup.exe
    "$wine" "$1" >"$scratch/installer.log" 2>&1 &
    installer_pid=$!
    installer_window=
    wait_for 30 eval 'installer_window=$(xdotool search --onlyvisible --name "^Installation von Fernwerk" 2>/dev/null | head -n 1); [ -n "$installer_window" ]' ||
        fail "no installer window"
    sleep 1
}
page_key() { # key ...
    xdotool windowactivate --sync "$installer_window" 2>/dev/null || true
    xdotool key --window "$installer_window" "$@"
    sleep 1
}
cancel_installer() {
    page_key Escape
    local box
    wait_for 10 eval 'box=$(xdotool search --onlyvisible --name "^Installation von Fernwerk" 2>/dev/null | grep -vx "$installer_window" | head -n 1); [ -n "$box" ]' ||
        fail "no question whether to cancel"
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
    wait_for 20 eval '! kill -0 $installer_pid 2>/dev/null' || fail "the installer did not end"
}

step "an installation over the running program closes it first and starts it again"
status=0
timeout 120 "$wine" "$setup" /S || status=$?
if wait_for 30 eval '! kill -0 $fernwerk_pid 2>/dev/null'; then
    [ $status -eq 0 ] || fail "the installer ended with $status"
    wait "$fernwerk_pid" || fail "the program ended with $?"
else
    close_refused "the installer could not close the program (installer: $status)"
    timeout 120 "$wine" "$setup" /S || fail "the installer ended with $?"
fi
[ -f "$install_dir/fernwerk.exe" ] || fail "fernwerk.exe is gone"
adopt_window "$title"
"$wine" "$target_exe" --close "$title" || fail "no window to close"
wait_for 30 eval '! pgrep -f "Fernwerk.fernwerk\.exe" >/dev/null' || fail "the program started again did not end"
start_fernwerk

# ---- updates over the running program ---------------------------------------------------------
if [ -n "$update_setup" ]; then
    update_version=$(sed -n 's/.*Fernwerk-\([0-9.]*\)-setup\.exe$/\1/p' <<<"$update_setup")
    # The program has just loaded the user's files, so that its save on closing writes them as
    # they are: the update must leave them so.
    step "a silent update to $update_version over the running program"
    before=$(user_files)
    status=0
    timeout 180 "$wine" "$update_setup" /S || status=$?
    [ $status -eq 0 ] || fail "the installer ended with $status"
    wait_for 30 eval '! kill -0 $fernwerk_pid 2>/dev/null' || fail "the old program still runs"
    [ "$(installed_files)" = "$(staged_files "$update_setup")" ] ||
        fail "not replaced: $(diff <(installed_files) <(staged_files "$update_setup") | grep '^[<>]' | head -n 5 | tr '\n' ' ')"
    [ "$(registry_value DisplayVersion)" = "$update_version" ] || fail "Apps & features: $(registry_value DisplayVersion)"
    adopt_window "Fernwerk V$update_version"
    [ "$(user_files)" = "$before" ] || fail "the user's files changed: $(diff <(echo "$before") <(user_files) | tr '\n' ' ')"
    [ -f "$menu/StartUp/Fernwerk.lnk" ] || fail "the update dropped the start at login"

    step "back to $version through the installer's pages, the start at login unticked"
    before=$(user_files)
    start_installer "$setup"
    page_key Return # licence: accepted
    page_key Return # folder
    [ -n "$(window_named "Fernwerk V$update_version")" ] || fail "closed before the user confirmed"
    page_key Down space # the second component: the start at login
    page_key Return # install
    wait_for 60 eval '[ -z "$(window_named "Fernwerk V$update_version")" ]' || fail "the old program still runs"
    wait_for 60 eval '[ -f "$install_dir/uninstall.exe" ] && [ "$(registry_value DisplayVersion)" = "$version" ]' ||
        fail "Apps & features: $(registry_value DisplayVersion)"
    # The last page, with "Fernwerk starten" ticked, comes once the files are in place.
    for _ in $(seq 30); do
        page_key Return 2>/dev/null || true
        ! kill -0 "$installer_pid" 2>/dev/null && break
    done
    ! kill -0 "$installer_pid" 2>/dev/null || fail "the installer did not end"
    [ "$(installed_files)" = "$(staged_files "$setup")" ] ||
        fail "not replaced: $(diff <(installed_files) <(staged_files "$setup") | grep '^[<>]' | head -n 5 | tr '\n' ' ')"
    adopt_window "Fernwerk V$version"
    [ "$(user_files)" = "$before" ] || fail "the user's files changed: $(diff <(echo "$before") <(user_files) | tr '\n' ' ')"
    [ ! -e "$menu/StartUp/Fernwerk.lnk" ] || fail "the start at login is still there"
    call 0301013 a

    for where in "the first page:0301011" "the folder page:0301014"; do
        IFS=: read -r page number <<<"$where"
        step "a cancel on $page leaves the running program alone"
        start_installer "$setup"
        [ "$page" = "the first page" ] || page_key Return
        cancel_installer
        ! ended || fail "the program was closed"
        call "$number" a
    done

    # A copy that does not answer: a program holding the mutex without listening, as a Fernwerk
    # hung in a dialog would. The installer gives up after its wait and replaces nothing.
    step "a copy that does not close: the installer says so and replaces nothing"
    "$wine" "$target_exe" --close "$title" || fail "no window to close"
    wait_for 30 ended || fail "the program did not end"
    rm -f "$scratch/gehalten"
    "$wine" "$target_exe" --hold 'Global\FernwerkLaeuft' 'Z:'"${scratch//\//\\}"'\gehalten' &
    holder_pid=$!
    wait_for 20 eval '[ -e "$scratch/gehalten" ]' || fail "the stand-in did not take the mutex"
    before=$(installed_files)
    status=0
    timeout 180 "$wine" "$update_setup" /S || status=$?
    [ $status -eq 3 ] || fail "the silent installer ended with $status, not 3"
    [ "$(installed_files)" = "$before" ] || fail "files were replaced: $(diff <(echo "$before") <(installed_files) | grep '^[<>]' | head -n 3 | tr '\n' ' ')"
    [ "$(registry_value DisplayVersion)" = "$version" ] || fail "Apps & features: $(registry_value DisplayVersion)"
    # Through the pages: the box comes when the user confirms, and the installer stays on its page.
    start_installer "$update_setup"
    page_key Return # licence: accepted
    page_key Return # folder
    page_key Return # install
    box=
    wait_for 60 eval 'box=$(xdotool search --onlyvisible --name "^Installation von Fernwerk" 2>/dev/null | grep -vx "$installer_window" | head -n 1); [ -n "$box" ]' ||
        fail "no box saying that Fernwerk could not be closed"
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
    sleep 2
    kill -0 "$installer_pid" 2>/dev/null || fail "the installer ended instead of staying on its page"
    [ "$(installed_files)" = "$before" ] || fail "files were replaced after the box"
    cancel_installer
    kill "$holder_pid" 2>/dev/null || true
    pkill -f 'desk_target.exe --hold' 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    start_fernwerk
fi

step "the About box shows the version"
click_in_fernwerk 1019 18
about=
wait_for 10 eval 'about=$(window_named "Über Fernwerk"); [ -n "$about" ]' || fail "no About box"
python3 "$here/e2e/screenshot.py" "$(dirname "$setup")/ueber-fernwerk.png" 2>/dev/null || true
xdotool windowactivate --sync "$about" key Return 2>/dev/null || xdotool key --window "$about" Return
wait_for 10 eval '[ -z "$(window_named "Über Fernwerk")" ]' || fail "the About box did not close"

# ---- removal ---------------------------------------------------------------------------------
step "silent removal closes the running program and keeps the user's files"
# The uninstaller copies itself to a temporary folder and returns at once.
"$wine" "$install_dir/uninstall.exe" /S || fail "the uninstaller ended with $?"
if wait_for 30 ended; then
    [ -z "$fernwerk_pid" ] || wait "$fernwerk_pid" || fail "the program ended with $?"
else
    close_refused "the uninstaller could not close the program"
    "$wine" "$install_dir/uninstall.exe" /S || fail "the uninstaller ended with $?"
fi
wait_for 60 eval '! [ -e "$install_dir" ]' ||
    fail "left behind: $(cd "$install_dir" 2>/dev/null && find . | tr '\n' ' ')"
[ ! -e "$menu/Fernwerk.lnk" ] || fail "the Start-menu entry is still there"
[ ! -e "$menu/StartUp/Fernwerk.lnk" ] || fail "the autostart entry is still there"
[ -z "$(registry_value DisplayName)" ] || fail "still registered under Apps & features"
[ -f "$storage/Einstellungen.ini" ] || fail "the settings file was removed"
grep -q '^Check_PortAktiv=1' "$storage/Einstellungen.ini" || fail "the settings file was changed"

# A listed fault that did not show has been fixed: take it off the list. (A stale lock shows only
# where Wine gives the next copy the killed one's process id, and a lost digit only where the
# focus is late, so their absence proves nothing.)
for fault in $KNOWN_FAULTS; do
    [ "$fault" = table-save ] || [ "$fault" = raise-first ] || continue
    if [[ "$seen_faults" != *"$fault"* ]]; then
        step "known faults"
        fail "known fault '$fault' did not show: remove it from KNOWN_FAULTS in $0"
    fi
done
echo "e2e: all steps passed${seen_faults:+ (expected failures:$seen_faults)}"
