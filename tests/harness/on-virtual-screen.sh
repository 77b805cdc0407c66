#!/usr/bin/env bash
# Runs a command on an X server of its own, with a window manager when asked, on a screen of
# 1280 x 1024 unless told otherwise:
#   on-virtual-screen.sh [--window-manager] [--screen WIDTHxHEIGHT] command [argument...]
# The server takes the lowest free display; with BOTTLE_DISPLAYS=FIRST-LAST, the lowest free one of
# those, so that runs given ranges apart never share a display, nor what is named after one (the
# accessibility bus's socket).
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

first= last=
if [ -n "${BOTTLE_DISPLAYS-}" ]; then
    if [[ ! "$BOTTLE_DISPLAYS" =~ ^([0-9]{1,5})-([0-9]{1,5})$ ]] ||
        ((10#${BASH_REMATCH[1]} > 10#${BASH_REMATCH[2]})); then
        echo "BOTTLE_DISPLAYS=$BOTTLE_DISPLAYS: not a range of X display numbers FIRST-LAST" \
            "(say 100-139)" >&2
        exit 1
    fi
    first=$((10#${BASH_REMATCH[1]})) last=$((10#${BASH_REMATCH[2]}))
fi

work=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb, on the display given or the lowest free one, writes the number of its display to
# descriptor 3 once it listens there. It does not reset when its last client goes: a client coming
# just then would find no server. It ends at once where another server has the display.
#   start_server [NUMBER]
start_server() {
    Xvfb ${1:+":$1"} -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
        3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 200); do
        [ -s "$work/display" ] && return 0
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 0.05
    done
    # Another server has the display: the next one is tried.
    if [ -n "${1-}" ] && ! kill -0 "${pids[-1]}" 2>/dev/null &&
        grep -q -e 'server already running' -e 'already active' "$work/xvfb.log"; then
        wait "${pids[-1]}" || true
        unset 'pids[-1]'
        return 1
    fi
    echo "Xvfb did not start${1:+ on :$1}:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}

if [ -z "$first" ]; then
    start_server
else
    number=$first
    until start_server "$number"; do
        if ((++number > last)); then
            echo "every X display of BOTTLE_DISPLAYS=$BOTTLE_DISPLAYS (:$first to :$last) is in" \
                "use: the range needs one for each test that runs at once" >&2
            exit 1
        fi
    done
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
