#!/usr/bin/env bash
# The Windows check, from this tree on Debian 12: the program for 64-bit Windows and its tests,
# cross-built and packed (steps/pack-windows.sh), the tests run under Wine on an X server of their
# own, the installer tried; what UI Automation reads of it under Debian 13's Wine 10; then the
# release (tools/release.sh) built twice must be the same to the byte.
#   windows.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/steps/pack-windows.sh"
# What the checks under Wine need besides, installed with the rest.
windows_packages+=(wine wine64 fonts-wine icoutils xvfb xdotool openbox x11-utils fonts-liberation)

# The tests under Wine, in a fresh prefix on an X server of the run's own; then the installer, the
# installed program driven by real clicks, and the uninstaller.
test_under_wine() {
    prefix=$(mktemp -d)
    # Whatever way the tests end, the Wine server ends and the scratch prefix goes.
    on_exit 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"'
    # No Mono or Gecko to offer, and no menu entries written into the host's desktop.
    export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # The tests find Qt's DLLs, and its plugins beside them; the installed program its own.
    export WINEPATH="Z:${qt//\//\\}\\bin;Z:${runtime//\//\\};Z:\\usr\\$triplet\\lib"
    # The host's fonts hidden, as on a Windows machine without them; Wine keeps its own.
    local fonts="$prefix/no-fonts.conf"
    printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig/>\n' >"$fonts"
    FONTCONFIG_FILE="$fonts" bash "$root/tests/harness/on-virtual-screen.sh" --window-manager \
        --screen 2560x1600 bash "$root/tests/wine/windows-tests.sh" "$build" \
        "$build/pol-butylki-$version-setup.exe" ${BOTTLE_SCREENSHOTS:+"$BOTTLE_SCREENSHOTS"}
}

# What UI Automation reads of the program under Debian 13's Wine 10, which reads its whole tree
# (Debian 12's Wine 8 reads the window alone): in a fresh Debian 13 (tools/test-on-debian.sh, on
# this tree's last commit), with this build shown there.
check_ui_automation_on_wine10() {
    bash "$root/tools/test-on-debian.sh" --bind "$build" --script tests/wine/windows-uia-on-debian.sh \
        trixie
}

# Two releases of the same commit, from clones in two folders, one after the other: the same
# packages to the byte, or the files that differ are named (diffoscope shows how).
check_release_reproducible() {
    local twice
    twice=$(mktemp -d)
    bash "$root/tools/release.sh" --pack-only "$twice/first" >"$twice/log" 2>&1 &&
        bash "$root/tools/release.sh" --pack-only "$twice/second" >>"$twice/log" 2>&1 ||
        { tail -n 30 "$twice/log" >&2; rm -rf "$twice"; return 1; }
    if ! diff "$twice/first/SHA256SUMS" "$twice/second/SHA256SUMS" >&2; then
        echo "FAIL: the same commit built twice gives different packages (diffoscope" \
            "$twice/first/FILE $twice/second/FILE)" >&2
        return 1
    fi
    sed 's/^/  /' "$twice/first/SHA256SUMS" >&2
    rm -rf "$twice"
}

with_tests=1
pack_windows
stage "tests under Wine"
test_under_wine
stage "UI Automation under Wine 10, on Debian 13"
check_ui_automation_on_wine10
stage "the release, built twice from two clones"
check_release_reproducible
stage "done: $build/pol-butylki-$version-win64.zip, $build/pol-butylki-$version-setup.exe"
