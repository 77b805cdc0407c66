#!/usr/bin/env bash
# The Windows installer under Wine, used as a person uses it: installed silently, the program
# started from its Start-menu entry, a whole test taken by real clicks, the rules and about windows
# opened, «Выход»; then uninstalled, leaving nothing of ours behind. Run in a fresh Wine prefix, on
# an X server with a window manager:
#   check-windows-install.sh SETUP.EXE WINDOW_RECTS.EXE [SCREENSHOTS_FOLDER]
# Screenshots, when a folder is given, need xwd (x11-apps) and convert (imagemagick).
set -euo pipefail
setup=$1
rects=$2
shots=${3-}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

windows_folder() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
local_data=$(windows_folder LOCALAPPDATA)
roaming=$(windows_folder APPDATA)
installed="$local_data/Programs/Pol-butylki"
entry="$roaming/Microsoft/Windows/Start Menu/Programs/Пол-бутылки.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pol-butylki'

# Installs per user, without asking anything.
wine "$setup" /S || fail "the silent install failed"
[ -f "$installed/bottle.exe" ] || fail "no bottle.exe in $installed"
[ -f "$entry" ] || fail "no Start-menu entry «Пол-бутылки»"
# Exported, as UTF-16: reg's console output keeps only what the console's code page has.
wine reg export "$key" 'C:\uninstall-entry.reg' /y >/dev/null || fail "no Apps & features entry"
registered=$(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/uninstall-entry.reg" | tr -d '\r')
rm "$WINEPREFIX/drive_c/uninstall-entry.reg"
for value in '"DisplayName"="Пол-бутылки"' '"DisplayVersion"="1.0"' \
    '"Publisher"="The Pol-butylki authors"' '"DisplayIcon"=.*bottle\.exe' \
    '"UninstallString"=.*uninstall\.exe'; do
    grep -q "$value" <<<"$registered" || fail "Apps & features entry lacks $value: $registered"
done
# A GUI program (no console window) with its icon as "MAINICON" and a version resource 1.0.
exe="$installed/bottle.exe"
subsystem=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
[ "$subsystem" = "Windows GUI" ] || fail "bottle.exe's subsystem is ${subsystem:-unknown}"
resources=$(wrestool -l "$exe")
[[ "$resources" == *"--type=14 --name='MAINICON'"* ]] || fail "bottle.exe has no MAINICON"
version=$(wrestool -x --raw --type=16 "$exe" | strings -e l -n 3 | tr '\n' ' ')
[[ "$version" == *"FileVersion 1.0 "* && "$version" == *"ProductVersion 1.0 "* ]] ||
    fail "bottle.exe's version resource: $version"
# The entry starts the installed program.
strings -e l "$entry" | grep -qi 'Programs\\Pol-butylki\\bottle.exe' ||
    fail "the Start-menu entry does not start the installed bottle.exe"

wine start /wait "$(winepath -w "$entry")" &
program=$!

# Where Windows has a window, frame included: x y width height. (The X window manager draws a
# frame of its own round what Wine shows of it.)
outer() {
    wine "$rects" | tr -d '\r' | awk -F '\t' -v caption="$1" '$2 == caption { print $1; exit }'
}
find_window() {
    timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1 ||
        fail "no window captioned «$1» showed within 15 s"
}
shoot() {
    [ -z "$shots" ] || xwd -root -silent | convert xwd:- "$shots/$1.png"
}
expect_outer() {
    local caption=$1 name=$2 designed=$3 shown
    for _ in $(seq 20); do
        shown=$(outer "$caption")
        [ "$shown" = "$designed" ] && return 0
        sleep 0.2
    done
    fail "$name is at ${shown:-no place}, designed at $designed (x y width height, frame included)"
}

window=$(find_window 'Пол-бутылки')
expect_outer 'Пол-бутылки' "the test window" "204 153 608 484"
shoot test-window

# Inside the window: the menu bar, then the form as designed. A rating is chosen on its indicator.
menu_bar=20
click() {
    xdotool mousemove --window "$window" "$1" "$((menu_bar + $2))" click 1
    sleep 0.3
}
row=0
for rating in 4 2 5 3; do
    click $((200 + 8 + 46 * (rating - 1) + 7)) $((80 + 64 * row + 14 + 15))
    row=$((row + 1))
done
notice=$(find_window bottle)
shoot end-notice
xdotool windowactivate --sync "$notice" key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^bottle$' >/dev/null || break
    sleep 0.1
done
! xdotool search --onlyvisible --name '^bottle$' >/dev/null || fail "the end notice did not close after Return"

# «Правила» and «О программе» from the menu bar, by the keyboard, each at its designed place.
for shown in 'Правила :649 225 355 224:Right Right' 'О программе:761 513 248 151:Right Right Right'; do
    IFS=: read -r title designed keys <<<"$shown"
    xdotool windowactivate --sync "$window" key F10 $keys Return
    info=$(find_window "$title")
    expect_outer "$title" "«${title% }»" "$designed"
    shoot "window-${title// /}"
    xdotool windowactivate --sync "$info" key Escape
    sleep 0.5
done

click $((360 + 37)) $((344 + 12)) # «Выход»
code=0
timeout 15 tail --pid="$program" -f /dev/null || fail "the program did not end within 15 s of «Выход»"
wait "$program" || code=$?
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"

# The uninstaller copies itself away and returns at once: wait for it to finish.
wine "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
for _ in $(seq 100); do
    [ -e "$installed" ] || break
    sleep 0.2
done
wineserver -w
left=$(find "$WINEPREFIX" \( -iname '*pol-butylki*' -o -iname '*Пол-бутылки*' -o -iname 'bottle.exe' \) -print)
[ -z "$left" ] || fail "left behind: $left"
! wine reg query "$key" >/dev/null 2>&1 || fail "the Apps & features entry is still there"
echo "installed, used and uninstalled under Wine"
