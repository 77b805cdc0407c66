#!/usr/bin/env bash
# The Windows build's tests, in the Wine prefix and on the X server that tools/windows.sh sets up:
# the cross-built tests, then the installer and the installed program, then the program at 150 %,
# then what UI Automation reads of the program.
#   windows-tests.sh BUILD_FOLDER SETUP.EXE [SCREENSHOTS_FOLDER]
set -euo pipefail
build=$1
setup=$2
shots=${3-}
# Wine takes its code page from the locale, and xdotool finds windows by the titles it reads in
# its own: both in UTF-8, which every Debian has, whatever the caller's locale.
export LC_ALL=C.UTF-8

wineboot -i >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure
bash "$(dirname "$0")/check-windows-install.sh" "$setup" "$build/window_rects.exe" \
    "$build/window_points.exe" ${shots:+"$shots"}
bash "$(dirname "$0")/check-windows-dpi.sh" "$build/bottle.exe" "$build/window_rects.exe" \
    ${shots:+"$shots"}
# Last: under Wine 8 what UI Automation asks of the program deadlocks it, and the prefix after it
# (a program started there later stops answering its menu): nothing runs in it afterwards.
bash "$(dirname "$0")/check-windows-uia.sh" "$build/bottle.exe" "$build/uia_client.exe"
