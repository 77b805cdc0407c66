#!/usr/bin/env bash
# Installs the build into a folder of its own and checks what a desktop finds there, the running
# program's window on the X server named by DISPLAY included:
#   check-install.sh BUILD_DIR CONFIGURATION
set -euo pipefail
build=$1
configuration=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
id=ru.polbutylki.Bottle

cmake --install "$build" --config "$configuration" --prefix "$prefix" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -x "$prefix/bin/bottle" ] || fail "no executable bin/bottle"

desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
field() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(field Name)" = "Пол-бутылки" ] || fail "desktop entry Name is '$(field Name)'"
[ "$(field Exec)" = bottle ] || fail "desktop entry Exec is '$(field Exec)'"
[ -n "$(field Comment)" ] || fail "desktop entry has no Comment"
[[ ";$(field Categories)" == *";Education;"* ]] || fail "desktop entry is not in Education"

# A dock matches the running window to its entry on X11 by the window's class.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb "$prefix/bin/bottle" &
program=$!
window=$(LC_ALL=C.UTF-8 timeout 15 xdotool search --sync --onlyvisible --name '^Пол-бутылки$' |
    head -n 1) || true
class=$([ -n "$window" ] && xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
kill "$program"
wait "$program" 2>/dev/null || true
[ -n "$window" ] || fail "the installed program's window did not show"
[ "$(field StartupWMClass)" = "$class" ] ||
    fail "desktop entry StartupWMClass is '$(field StartupWMClass)', the window's class '$class'"

# The entry's icon is in the hicolor theme: 32 x 32 and 64 x 64 pixels, and scalable.
icon=$(field Icon)
for size in 32 64; do
    png="$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x$size icon $icon.png"
    [ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')" = " 0 0 0 $size 0 0 0 $size" ] ||
        fail "the ${size}x$size $icon.png is not ${size}x$size"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable $icon.svg"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
# Valid, with nothing to warn of but the homepage the project does not have (AppStream 1.0 warns of
# a missing one; older ones do not).
if ! report=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    grep -E '^[EW]:' <<<"$report" | grep -qv 'url-homepage-missing' &&
        fail "metainfo does not validate: $report"
    grep -q '^W:.*url-homepage-missing' <<<"$report" || fail "metainfo does not validate: $report"
fi
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch the desktop entry"
grep -q '<release version="1.0"' "$metainfo" || fail "metainfo has no 1.0 release"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo names no MIT licence"

# The manual page is where man looks, and renders without a warning.
page="$prefix/share/man/man1/bottle.1.gz"
[ -f "$page" ] || fail "no manual page man1/bottle.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page warns: $warnings"
[ -f "$prefix/share/doc/pol-butylki/copyright" ] || fail "no copyright file"
