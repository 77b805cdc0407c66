# Sourced by the scripts that build a Qt of their own (windows.sh, web.sh): fetch_qt_source puts
# Debian's qt6-base source, its patch series applied, in $cache/src, and sets qt_source (the folder)
# and qt_source_version. Needs $cache and as_root (packages.sh).

# Where the machine's apt sources have no deb-src line for Debian, one is added for the download
# and taken away again, so that the sources are left as they were found.
added_source_list=
remove_added_source_list() {
    [ -z "$added_source_list" ] && return 0
    as_root rm -f "$added_source_list"
    added_source_list=
}
trap remove_added_source_list EXIT

# Debian's qt6-base source, its patch series applied, in $cache/src.
fetch_qt_source() {
    mkdir -p "$cache/src"
    if ! ls "$cache/src"/qt6-base_*.dsc >/dev/null 2>&1; then
        if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
            added_source_list=/etc/apt/sources.list.d/pol-butylki-source.sources
            as_root tee "$added_source_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
            as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        fi
        (cd "$cache/src" && apt-get source --download-only -qq qt6-base >/dev/null)
        remove_added_source_list
    fi
    local dsc
    dsc=$(ls "$cache/src"/qt6-base_*.dsc | sort -V | tail -n 1)
    qt_source_version=$(sed -n 's/^Version: //p' "$dsc")
    qt_source="$cache/src/qt6-base-$qt_source_version"
    [ -d "$qt_source" ] ||
        dpkg-source --no-check -x "$dsc" "$qt_source" >/dev/null
}
