#!/usr/bin/env bash
# Builds where needed and measures start-up against a bare Qt window on an X server of its own:
#   bench.sh [runs]
#   bench.sh --wine [runs]   the Windows build (made by windows.sh) under Wine, for information
# It sets up what the run command does, and the bench with its X server: not the tests.
setup_for=bench
source "$(dirname "${BASH_SOURCE[0]}")/steps/setup.sh"
if [ "${1-}" != --wine ]; then
    exec bash "$root/tests/harness/on-virtual-screen.sh" "$build/bench/startup_bench" "$@"
fi
shift
windows="$root/build-windows"
[ -f "$windows/bare_window.exe" ] || { echo "bench.sh: run tools/windows.sh first" >&2; exit 1; }
# Both beside the Qt the program ships with, in a fresh Wine prefix.
work=$(mktemp -d)
on_exit 'wineserver -k 2>/dev/null || true; rm -rf "$work"'
cp -r "$windows/pol-butylki-1.0-win64" "$work/program"
cp "$windows/bare_window.exe" "$work/program/"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# On the X server: the prefix made, then the two programs started in turn.
#   bench_under_wine BENCH RUNS PROGRAM_FOLDER
bench_under_wine() {
    local bench=$1 runs=$2 folder=$3
    wineboot -i >/dev/null 2>&1
    wineserver -p
    "$bench" "$runs" wine "$folder/bottle.exe" "$folder/bare_window.exe"
}
export -f bench_under_wine
bash "$root/tests/harness/on-virtual-screen.sh" bench_under_wine "$build/bench/startup_bench" "${1:-21}" \
    "$work/program"
