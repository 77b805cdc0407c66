# Sourced by the checks of the Windows program under Wine: what they share. They set $rects
# (window_rects.exe) and $shots (a screenshots folder, or nothing) first.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The X window of a caption, once it shows. xdotool's search ends with an X error when a window it
# looks at goes meanwhile, as Wine's windows do while a program starts: it is looked for again
# until one shows, for a minute at most.
find_window() {
    local found _
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$found" ] && echo "$found" && return 0
        sleep 0.2
    done
    fail "no window captioned «$1» showed within 60 s"
}

# Where Windows has a window, frame included: x y width height. (The X window manager draws a
# frame of its own round what Wine shows of it.)
outer() {
    wine "$rects" | tr -d '\r' | awk -F '\t' -v caption="$1" '$2 == caption { print $1; exit }'
}

# The whole screen as a PNG in the screenshots folder, where one is given.
shoot() {
    [ -z "$shots" ] || xwd -root -silent | convert xwd:- "$shots/$1.png"
}
