#!/usr/bin/env bash
# The Windows program at 150 %, as most Windows laptops run: Wine told 144 dots per inch, the
# built program started, its windows one and a half times their designed places and sizes (frame
# included, as Windows has them, within a pixel) and inside the screen, and a whole test taken by
# the keyboard up to the end notice. Run in the Wine prefix and on the X server that
# tools/windows.sh sets up:
#   check-windows-dpi.sh BOTTLE.EXE WINDOW_RECTS.EXE [SCREENSHOTS_FOLDER]
set -euo pipefail
program=$1
rects=$2
shots=${3-}
source "$(dirname "$0")/windows-check-support.sh"

desktop='HKCU\Control Panel\Desktop'
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -w
trap 'wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true' EXIT

wine "$program" &
started=$!
running() { kill -0 "$started" 2>/dev/null; }
# A window at one and a half its designed place and size, within a pixel, and on the screen.
expect_scaled() {
    local caption=$1 designed=$2 shown screen
    screen=$(xdotool getdisplaygeometry)
    for _ in $(seq 20); do
        shown=$(outer "$caption")
        if [ -n "$shown" ] && awk -v shown="$shown" -v designed="$designed" -v screen="$screen" '
            BEGIN {
                split(shown, s, " "); split(designed, d, " "); split(screen, area, " ")
                for (i = 1; i <= 4; i++) if (s[i] - d[i] * 1.5 > 1 || d[i] * 1.5 - s[i] > 1) exit 1
                exit !(s[1] >= 0 && s[2] >= 0 && s[1] + s[3] <= area[1] && s[2] + s[4] <= area[2])
            }'; then
            return 0
        fi
        sleep 0.2
    done
    fail "«${caption% }» is at ${shown:-no place} at 144 dpi; designed at $designed, times 1.5"
}
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

window=$(find_window 'Пол-бутылки')
expect_scaled 'Пол-бутылки' "204 153 608 484"
xdotool windowactivate --sync "$window"
sleep 1
shoot test-window-144dpi
keys 3 Tab 3 Tab 3 Tab 3
notice=$(find_window bottle)
shoot end-notice-144dpi
xdotool windowactivate --sync "$notice"
keys Return
for shown in 'Правила :649 225 355 224:Right Right' 'О программе:761 513 248 151:Right Right Right'; do
    IFS=: read -r title designed arrows <<<"$shown"
    xdotool windowactivate --sync "$window"
    sleep 0.5
    # shellcheck disable=SC2086 # one key each
    keys F10 $arrows Return
    find_window "$title" >/dev/null
    expect_scaled "$title" "$designed"
    shoot "window-${title// /}-144dpi"
    keys Escape
done
# «Выход» from the menu bar.
xdotool windowactivate --sync "$window"
sleep 0.5
keys F10 Right Return
for _ in $(seq 150); do
    running || break
    sleep 0.1
done
! running || fail "the program did not end within 15 s of «Выход» at 144 dpi"
echo "the windows at 144 dpi: one and a half their size, a whole test by the keyboard"
