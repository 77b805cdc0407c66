#!/usr/bin/env bash
# Runs a command on an X server of its own, with a window manager when asked, on a screen of
# 1280 x 1024 unless told otherwise:
#   on-virtual-screen.sh [--window-manager] [--screen WIDTHxHEIGHT] command [argument...]
set -euo pipefail

with_window_manager=false
screen=1280x1024
while true; do
    case "${1-}" in
    --window-manager) with_window_manager=true ;;
    --screen) screen=$2 && shift ;;
    *) break ;;
    esac
    shift
done

work=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3. It does not reset when its
# last client goes: a client coming just then would find no server.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
# On a loaded machine the server may have named its display before it answers there: clients
# start once it does.
timeout 30 bash -c 'until xdpyinfo >/dev/null 2>&1; do sleep 0.05; done' || {
    echo "the X server $DISPLAY did not answer within 30 s:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}

if $with_window_manager; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # The window manager is up once it answers for the desktops.
    timeout 30 bash -c 'until xdotool get_desktop >/dev/null 2>&1; do sleep 0.05; done' || {
        echo "the window manager did not come up on $DISPLAY within 30 s:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    }
fi

"$@"
