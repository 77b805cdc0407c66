#!/usr/bin/env bash
# CTest's emulator for the tests cross-built for Windows: runs a Qt Test program under Wine.
#   under-wine.sh program.exe [argument...]
# Wine gives a Windows program none of the QT_* variables, so they are set again inside it; and
# it loses a console program's output, so Qt Test writes its log to a file, printed afterwards.
set -euo pipefail
program=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log.txt"
script="$work/run.cmd"
{
    while IFS='=' read -r name value; do
        printf '@set %s=%s\r\n' "$name" "$value"
    done < <(env | grep '^QT_')
    printf '@"%s"' "$(winepath -w "$program")"
    for argument in "$@" -o "$(winepath -w "$log"),txt"; do
        printf ' "%s"' "$argument"
    done
    printf '\r\n@exit /b %%ERRORLEVEL%%\r\n'
} >"$script"

code=0
wine cmd /c "$(winepath -w "$script")" || code=$?
[ -f "$log" ] && cat "$log"
exit "$code"
