#!/usr/bin/env bash
# CTest's emulator for the tests cross-built for Windows: runs a Qt Test program under Wine.
#   under-wine.sh program.exe [argument...]
# Wine keeps the host's QT_* variables from a Windows program, and passes WINEQT_* ones on to it
# as QT_*: each QT_* variable is handed on so. Qt Test's console output is lost under Wine, so it
# writes its log to a file, printed afterwards. (Run in the background to follow the log as it
# grows, Wine leaves every later program in the prefix many seconds slower to end.)
set -euo pipefail
program=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log.txt"
while IFS='=' read -r name value; do
    export "WINE$name=$value"
done < <(env | grep '^QT_')

code=0
wine "$program" "$@" -o "$(winepath -w "$log"),txt" || code=$?
[ -f "$log" ] && cat "$log"
exit "$code"
