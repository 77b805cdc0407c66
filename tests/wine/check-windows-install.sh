#!/usr/bin/env bash
# The Windows installer under Wine, used as a person uses it: installed silently, the program
# started from its Start-menu entry, a whole test taken by real clicks, the rules and about windows
# each opened by the keyboard and by the mouse and closed by Escape, with a person's pauses, and a
# click on the test window under them refused; «Выход»; then uninstalled, leaving nothing of ours
# behind. Run in a fresh Wine prefix, on an X server with a window manager:
#   check-windows-install.sh SETUP.EXE WINDOW_RECTS.EXE WINDOW_POINTS.EXE [SCREENSHOTS_FOLDER]
# Screenshots, when a folder is given, need xwd (x11-apps) and convert (imagemagick).
set -euo pipefail
setup=$1
rects=$2
points=$3
shots=${4-}
source "$(dirname "$0")/windows-check-support.sh"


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
# The program and every library installed with it are loaded at a random place, high in the
# address space, with no data executable.
while read -r binary; do
    characteristics=$(x86_64-w64-mingw32-objdump -p "$binary")
    for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
        grep -qw "$flag" <<<"$characteristics" || fail "${binary#"$installed"/} lacks $flag"
    done
done < <(find "$installed" \( -name bottle.exe -o -iname '*.dll' \))
# The entry starts the installed program.
strings -e l "$entry" | grep -qi 'Programs\\Pol-butylki\\bottle.exe' ||
    fail "the Start-menu entry does not start the installed bottle.exe"

# Where to click in the test window's client area, as it is laid out with the fonts here.
declare -A at
while read -r what x y; do
    at[$what]="$x $y"
done < <(wine "$points" | tr -d '\r' | sed 's/^rating \([0-9]\) \([0-9]\)/rating-\1-\2/')
[ -n "${at[N3]-}" ] && [ -n "${at[BitBtn1]-}" ] || fail "window_points.exe said where nothing is"

# Started as the Start menu starts it. Wine's launcher does not wait for a program started
# through a shortcut: the program is watched by its process and its window.
wine start /wait "$(winepath -w "$entry")" &
running() { pgrep -f 'Pol-butylki.bottle\.exe' >/dev/null; }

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

click() {
    # shellcheck disable=SC2086 # "x y"
    xdotool mousemove --window "$window" ${at[$1]} click 1
    sleep 0.3
}
row=1
for rating in 4 2 5 3; do
    click "rating-$row-$rating"
    row=$((row + 1))
done
# Whether a window has the keyboard, or a window of a caption has gone, within five seconds.
active() {
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

notice=$(find_window bottle)
shoot end-notice
xdotool windowactivate --sync "$notice" key Return
gone bottle || fail "the end notice did not close after Return"

# «Правила» and «О программе», each from the menu bar by the keyboard (F10 and the arrows) and by
# the mouse, at its designed place, as a person takes it: a pause between steps; «Выход» on the
# test window under it refused; Escape after a two-second look.
for shown in 'Правила :649 225 355 224:N3:Right Right' 'О программе:761 513 248 151:N4:Right Right Right'; do
    IFS=: read -r title designed command keys <<<"$shown"
    for way in keyboard mouse; do
        xdotool windowactivate --sync "$window"
        sleep 1
        if [ "$way" = keyboard ]; then
            # shellcheck disable=SC2086 # one key each
            for key in F10 $keys Return; do
                xdotool key "$key"
                sleep 0.5
            done
        else
            click "$command"
        fi
        info=$(find_window "$title")
        expect_outer "$title" "«${title% }»" "$designed"
        [ "$way" = mouse ] || shoot "window-${title// /}"
        sleep 1
        click BitBtn1
        sleep 1
        running && xdotool search --onlyvisible --name '^Пол-бутылки$' >/dev/null ||
            fail "«Выход» under «${title% }» ended the program"
        xdotool search --onlyvisible --name "^$title\$" >/dev/null ||
            fail "«Выход» under «${title% }» closed it"
        sleep 2
        active "$info" || fail "«${title% }» does not have the keyboard"
        xdotool key Escape
        gone "$title" || fail "«${title% }», opened by the $way, did not close after Escape"
    done
done

click BitBtn1
for _ in $(seq 150); do
    running || break
    sleep 0.1
done
! running || fail "the program did not end within 15 s of «Выход»"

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
