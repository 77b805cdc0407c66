#!/usr/bin/env bash
# The README's test command on a fresh Debian of the release named, as a newcomer runs it: in a
# minimal chroot with only g++, cmake, make and git, on a clean clone of this repository's HEAD,
# from a bare environment: no locale, unless one is given. The chroot is made once and kept in
# the cache folder; each run starts from a copy of it, so that nothing of an earlier run is there.
# --script runs another of the tools' scripts there in its place (tools/bench.sh, say); --bind
# shows it a folder of this machine, read-only, as /bound (a build to test there, say).
#   bash tools/test-on-debian.sh [--lang C.UTF-8] [--script tools/bench.sh] [--bind FOLDER]
#       [bookworm|trixie|...]
set -euo pipefail

lang=
script=tools/test.sh
bound=
while true; do
    case "${1-}" in
    --lang) lang=$2 && shift 2 ;;
    --bind) bound=$2 && shift 2 ;;
    --script) script=$2 && shift 2 ;;
    *) break ;;
    esac
done
suite=${1:-trixie}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/lib/packages.sh"
base="$cache/debian-$suite"

if [ ! -f "$base/.complete" ]; then
    install_missing debootstrap
    echo "== a minimal Debian $suite in $base" >&2
    as_root rm -rf "$base"
    as_root debootstrap --variant=minbase --include=g++,cmake,make,git,ca-certificates \
        "$suite" "$base" http://deb.debian.org/debian >/dev/null
    as_root touch "$base/.complete"
fi

# A copy of the fresh system for this run, with the kernel's file systems inside it; all of it
# goes again on any exit.
run=$(as_root mktemp -d "$cache/run-$suite.XXXXXX")
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        as_root umount -R "${mounted[i]}" 2>/dev/null || as_root umount -R -l "${mounted[i]}" ||
            true
    done
    as_root rm -rf --one-file-system "$run"
}
on_exit cleanup
as_root cp -a "$base/." "$run/"
mount_in() {
    as_root mount "$@"
    mounted+=("${*: -1}")
}
mount_in -t proc proc "$run/proc"
mount_in --rbind /sys "$run/sys"
mount_in --rbind /dev "$run/dev"
mount_in -t tmpfs tmpfs "$run/dev/shm"
mount_in -t tmpfs tmpfs "$run/tmp"
as_root cp /etc/resolv.conf "$run/etc/resolv.conf"
if [ -n "$bound" ]; then
    as_root mkdir "$run/bound"
    mount_in --bind -o ro "$bound" "$run/bound"
fi

git clone -q "$root" "$run/work" 2>/dev/null || as_root git clone -q "$root" "$run/work"
# The range of X displays given to this run holds there too: the chroot has a /tmp of its own but
# shares this machine's abstract sockets, where X servers listen.
displays=${BOTTLE_DISPLAYS:+BOTTLE_DISPLAYS=$BOTTLE_DISPLAYS}
echo "== bash $script on Debian $suite ($(cat "$run/etc/debian_version")), env -i" \
    "${lang:+LANG=$lang} $displays" >&2
as_root chroot "$run" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root ${lang:+LANG="$lang"} ${displays:+"$displays"} SCRIPT="$script" \
    bash -c 'cd /work && bash "$SCRIPT"'
