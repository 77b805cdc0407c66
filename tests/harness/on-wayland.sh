#!/usr/bin/env bash
# Runs a command under a Wayland compositor of its own (weston, headless), with no X display:
#   on-wayland.sh command [argument...]
set -euo pipefail

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
weston_pid=
cleanup() {
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
    >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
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
unset DISPLAY
"$@"
