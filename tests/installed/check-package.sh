#!/usr/bin/env bash
# Makes the Debian package from the build and checks its control fields and its files, and that
# the program is hardened where the build is:
#   check-package.sh BUILD_DIR CONFIGURATION [--hardened]
set -euo pipefail
build=$1
configuration=$2
hardened=${3-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -C "$configuration" -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ "$(basename "$deb")" = "pol-butylki_1.0_$(dpkg --print-architecture).deb" ] ||
    fail "package file is $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = pol-butylki ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "wrong version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
# Each library the program links is named in Depends, by the package that has it on this system
# (the names change between releases: libqt6core6 on Debian 12 is libqt6core6t64 on 13); what is
# loaded at run time is named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
program="$out/bottle"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/bottle >"$program"
needed=(qt6-qpa-plugins fonts-liberation)
for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # awk reads to the end, so that ldconfig is not cut off in the middle of the list.
    path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ && !found { print $NF; found = 1 }')
    [ -n "$path" ] || fail "the program links $library, which is not installed here"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")") ||
        fail "no package has $path"
    needed+=("${owner%%:*}")
done
for package in "${needed[@]}"; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        fail "Depends lacks $package: $depends"
done

if [ "$hardened" = --hardened ]; then
    # Hardened as Debian hardens its own packages. Control-flow protection is marked on a program
    # only where every object linked into it has it, the C library's start files too, which
    # Debian's lack: there it is checked that ours are built with it.
    cf=()
    if ! readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'IBT'; then
        cf=(--nocfprotection)
        readelf -n "$build/CMakeFiles/bottle.dir/src/main.cpp.o" | grep -q 'IBT, SHSTK' ||
            fail "the program is built without control-flow protection"
    fi
    # Branch protection is arm64's (newer hardening-check asks for it everywhere).
    hardening-check "${cf[@]}" "$program" >"$out/hardening" || true
    missing=$(grep -E ': no\b' "$out/hardening" | grep -v '(ignored)' || true)
    [ "$(dpkg --print-architecture)" = arm64 ] ||
        missing=$(grep -v '^ Branch Protection:' <<<"$missing" || true)
    [ -z "$missing" ] || fail "the packaged program: $(cat "$out/hardening")"
fi

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/bottle \
    ./usr/share/applications/ru.polbutylki.Bottle.desktop \
    ./usr/share/metainfo/ru.polbutylki.Bottle.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/ru.polbutylki.Bottle.png \
    ./usr/share/icons/hicolor/scalable/apps/ru.polbutylki.Bottle.svg \
    ./usr/share/man/man1/bottle.1.gz \
    ./usr/share/doc/pol-butylki/copyright \
    ./usr/share/doc/pol-butylki/changelog.gz; do
    grep -qxF "$path" <<<"$files" || fail "package lacks $path"
done
# Nothing outside /usr, and nothing of the build tree.
if grep -v '^\./usr/' <<<"$files" | grep -qv '^\./$'; then
    fail "package has files outside /usr"
fi

# Debian's own checker has nothing to say: no error, no warning. (As root it notes that it runs
# as root, which is no tag.) Newer lintian repeats what AppStream says of the metainfo in a tag of
# its own, which here can only be the warning of a missing homepage: the install test checks the
# metainfo, and lets that one warning alone pass.
homepage_warning='^W: pol-butylki: appstream-metadata-validation-failed'
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    others=$(grep -E '^[EW]: ' <<<"$report" | grep -v "$homepage_warning" || true)
    [ -z "$others" ] && grep -q "$homepage_warning" <<<"$report" ||
        fail "lintian: $(grep -v 'running with root privileges' <<<"$report")"
fi
