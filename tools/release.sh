#!/usr/bin/env bash
# A release of this repository's last commit: the Debian package (for the Debian it is built on),
# the Windows zip and installer and the site for web browsers (tools/web.sh, as one archive),
# built from a clean clone into dist/ (or the folder given), with their SHA256SUMS. The same
# commit gives the same bytes wherever and whenever it is built: every time recorded is the
# commit's (SOURCE_DATE_EPOCH, unless it is set) and no build path is kept. First the test
# command runs on fresh Debian 12 and 13 (tools/test-on-debian.sh), which --pack-only leaves out.
#   release.sh [--pack-only] [DIST]
set -euo pipefail

pack_only=
if [ "${1-}" = --pack-only ]; then
    pack_only=1
    shift
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=$(realpath -m "${1:-$root/dist}")
source "$root/tools/lib/packages.sh"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export TZ=UTC LC_ALL=C.UTF-8

if [ -z "$pack_only" ]; then
    for suite in bookworm trixie; do
        bash "$root/tools/test-on-debian.sh" "$suite"
    done
fi

work=$(mktemp -d)
on_exit 'rm -rf "$work"'
tree="$work/pol-butylki"
git clone -q "$root" "$tree"

install_missing qt6-base-dev qt6-qpa-plugins dpkg-dev file
cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$tree/build" --parallel "$(nproc)" >/dev/null
(cd "$tree/build" && cpack -G DEB -B "$work/deb" >/dev/null)
bash "$tree/tools/steps/pack-windows.sh"
# The site's files in one order, with the commit's time, no owners and the modes git gives.
bash "$tree/tools/web.sh" --no-tests
version=$(sed -n 's/^project(bottle VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=u+rwX,go+rX,go-w -C "$tree/build-web" -cf - site |
    gzip -9n >"$work/pol-butylki-$version-site.tar.gz"

mkdir -p "$dist"
rm -f "$dist"/*.deb "$dist"/*.zip "$dist"/*.exe "$dist"/*-site.tar.gz "$dist/SHA256SUMS"
cp "$work"/deb/*.deb "$tree"/build-windows/pol-butylki-*-win64.zip \
    "$tree"/build-windows/pol-butylki-*-setup.exe "$work"/pol-butylki-*-site.tar.gz "$dist/"
(cd "$dist" && sha256sum -- *.deb *.zip *.exe *-site.tar.gz >SHA256SUMS)
echo "release.sh: $dist" >&2
