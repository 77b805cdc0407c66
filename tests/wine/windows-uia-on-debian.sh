#!/usr/bin/env bash
# The UI Automation check (check-windows-uia.sh) under the Wine of the Debian it runs on, in a
# fresh prefix on an X server of its own: run by tools/windows.sh through tools/test-on-debian.sh
# on Debian 13, whose Wine 10 reads the program's whole tree, with the Windows build shown there as
# /bound. Installs the Wine and X packages it needs.
#   windows-uia-on-debian.sh [BUILD_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-/bound}
source "$here/../../tools/lib/packages.sh"
install_missing wine wine64 fonts-wine xvfb xdotool openbox x11-utils

export LC_ALL=C.UTF-8 WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
on_exit 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"'
version=$(sed -n 's/^project(bottle VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
# The prefix made on the X server, as Wine makes it where a display is.
bash "$here/../harness/on-virtual-screen.sh" --window-manager bash -c 'wineboot -i >/dev/null 2>&1 &&
    bash "$0" "$@"' "$here/check-windows-uia.sh" \
    "$build/pol-butylki-$version-win64/bottle.exe" "$build/uia_client.exe"
