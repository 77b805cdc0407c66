#!/usr/bin/env bash
# The picture of the test window in docs/, taken as the tests see it: the built program on an X
# server of its own under openbox, its frame included.
#   bash tools/screenshot.sh [PNG]
source "$(dirname "${BASH_SOURCE[0]}")/steps/setup.sh"
out=$(realpath -m "${1:-$root/docs/test-window.png}")
install_missing x11-apps imagemagick

# On the X server: the program started, and the window and the frame round it (left, right, top,
# bottom) cut from the whole screen.
#   take_screenshot PROGRAM PNG
take_screenshot() {
    local program=$1 png=$2 window info left right top bottom crop
    "$program" &
    window=$(timeout 15 xdotool search --sync --onlyvisible --name "^Пол-бутылки\$" | head -n 1)
    sleep 1
    info=$(xwininfo -id "$window")
    field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
    IFS=", " read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | cut -d= -f2)
    crop=$(($(field Width) + left + right))x$(($(field Height) + top + bottom))
    crop+=+$(($(field "Absolute upper-left X") - left))+$(($(field "Absolute upper-left Y") - top))
    xwd -silent -root | /usr/bin/convert xwd:- -crop "$crop" +repage "$png"
    kill %1
}
export -f take_screenshot
LC_ALL=C.UTF-8 bash "$root/tests/harness/on-virtual-screen.sh" --window-manager take_screenshot \
    "$build/bottle" "$out"
echo "$out"
