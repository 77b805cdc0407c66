#!/usr/bin/env bash
# The Windows build's tests, in the Wine prefix and on the X server that tools/windows.sh sets up:
# the cross-built tests, then the installer and the installed program.
#   windows-tests.sh BUILD_FOLDER SETUP.EXE [SCREENSHOTS_FOLDER]
set -euo pipefail
build=$1
setup=$2
shots=${3-}

wineboot -i >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure
bash "$(dirname "$0")/check-windows-install.sh" "$setup" "$build/window_rects.exe" \
    "$build/window_points.exe" ${shots:+"$shots"}
