#!/usr/bin/env bash
# Runs a command under a Wayland compositor of its own (weston), with no X display: headless, so
# no window has the keyboard; or, with --keyboard, in a window of an X server of its own, where the
# compositor gives the keyboard to its windows and the command types on the X display (DISPLAY,
# with xdotool) as on a real keyboard:
#   on-wayland.sh [--keyboard] command [argument...]
set -euo pipefail

if [ "${1-}" = --keyboard ]; then
    shift
    # Once on the X server, the compositor is started there.
    [ -n "${BOTTLE_WAYLAND_ON_X-}" ] ||
        BOTTLE_WAYLAND_ON_X=1 exec bash "$(dirname "$0")/on-virtual-screen.sh" bash "$0" \
            --keyboard "$@"
    # Drawn by the CPU: weston 12 and later name the renderer, earlier ones take a switch.
    major=$(weston --version | sed -n 's/^weston \([0-9]*\).*/\1/p')
    renderer=--use-pixman
    [ "${major:-0}" -lt 12 ] || renderer=--renderer=pixman
    backend=(--backend=x11-backend.so "$renderer" --width=1280 --height=1024)
else
    backend=(--backend=headless-backend.so)
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
weston_pid=
cleanup() {
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

weston "${backend[@]}" --socket=wayland-test --idle-time=0 >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && break
    sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/wayland-test" ]; then
    echo "weston did not start:" >&2
    cat "$XDG_RUNTIME_DIR/weston.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=wayland-test
if [ -n "${BOTTLE_WAYLAND_ON_X-}" ]; then
    unset BOTTLE_WAYLAND_ON_X
    # The X server's keys go to the compositor's window, which passes them to its own windows.
    timeout 30 xdotool search --sync --class '^Weston Compositor$' windowfocus --sync %1 || {
        echo "weston's window did not take the keyboard on $DISPLAY:" >&2
        cat "$XDG_RUNTIME_DIR/weston.log" >&2
        exit 1
    }
else
    unset DISPLAY
fi
"$@"
