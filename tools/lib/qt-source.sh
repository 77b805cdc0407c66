# Sourced by the scripts that build a Qt of their own (pack-windows.sh, web.sh), after
# packages.sh: fetch_qt_source puts Debian's qt6-base source, its patch series applied, in
# $cache/src, and sets qt_source (the folder) and qt_source_version; build_qt_once builds the parts
# of a Qt the caller names from it; forget_build_of_other_qt keeps a build folder to one Qt;
# copy_licences puts the licences of what a package carries beside it. stage says which step a
# long script is at.

# The builds' parallel jobs.
jobs=$(nproc)

stage() { printf '== %s (%(%H:%M:%S)T)\n' "$1" -1 >&2; }

# The configure options for the widgets and parts of Qt the program never shows.
qt_unused_widgets=(-no-feature-filedialog -no-feature-colordialog -no-feature-fontdialog
    -no-feature-mdiarea -no-feature-wizard -no-feature-calendarwidget -no-feature-datetimeedit
    -no-feature-errormessage -no-feature-progressdialog
    -no-feature-dial -no-feature-lcdnumber -no-feature-dockwidget -no-feature-toolbox
    -no-feature-fontcombobox -no-feature-keysequenceedit -no-feature-splashscreen
    -no-feature-undocommand -no-feature-columnview -no-feature-pdf -no-feature-textodfwriter
    -no-feature-movie -no-feature-systemtrayicon -no-feature-sessionmanager)
# And for more of what it never reaches. (MIME types stay: the page platform reads them for its
# clipboard and drops.)
qt_unreached_features=(-no-feature-graphicsview -no-feature-scroller -no-feature-listwidget
    -no-feature-completer -no-feature-tabwidget -no-feature-splitter -no-feature-undoview
    -no-feature-datawidgetmapper -no-feature-statusbar -no-feature-sizegrip
    -no-feature-rubberband -no-feature-picture -no-feature-filesystemmodel
    -no-feature-desktopservices -no-feature-image_heuristic_mask -no-feature-image_text
    -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-timezone -no-feature-process -no-feature-sharedmemory
    -no-feature-systemsemaphore -no-feature-filesystemwatcher -no-feature-hijricalendar
    -no-feature-jalalicalendar -no-feature-commandlineparser -no-feature-translation
    -no-feature-xmlstream -no-feature-proxymodel -no-feature-stringlistmodel)

# Where the machine's apt sources have no deb-src line for Debian, one is added for the download
# and taken away again, also where the script is stopped meanwhile, so that the sources are left as
# they were found.
added_source_list=
remove_added_source_list() {
    [ -z "$added_source_list" ] && return 0
    as_root rm -f "$added_source_list"
    added_source_list=
}

# Debian's qt6-base source, its patch series applied, in $cache/src.
fetch_qt_source() {
    mkdir -p "$cache/src"
    if ! ls "$cache/src"/qt6-base_*.dsc >/dev/null 2>&1; then
        if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
            added_source_list=/etc/apt/sources.list.d/pol-butylki-source.sources
            on_exit remove_added_source_list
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

# The folders of Qt's build named in qt_parts, each built with what it needs of the rest, and
# installed: their install rules, and of the folders above them only their own (the package files,
# the mkspecs), so that nothing is installed that was not built.
build_qt_parts() {
    local part folders=()
    nice cmake --build "$qt.build" --parallel "$jobs" --target "${qt_parts[@]/%//all}" \
        >"$logs/build.log" 2>&1 ||
        { grep -m 20 -B 2 -A 8 'error' "$logs/build.log" >&2; return 1; }
    for part in "${qt_parts[@]}"; do
        cmake -P "$qt.build/$part/cmake_install.cmake" >/dev/null
        while part=$(dirname "$part") && folders+=("$part") && [ "$part" != . ]; do :; done
    done
    for part in $(printf '%s\n' "${folders[@]}" | sort -u); do
        cmake -DCMAKE_INSTALL_LOCAL_ONLY=ON -P "$qt.build/$part/cmake_install.cmake" >/dev/null
    done
}

# The parts of a Qt built from that source into $cache/qt-NAME-KEY and set as $qt, unless the
# one there was made from the same source, patches, configure line (qt_configure) and parts
# (qt_parts) and with the same tools (what the caller's qt_toolchain prints). The caller's
# qt_patches, where it names any, are this project's own changes to that source, applied to a copy
# of it of their own. The caller's qt_prepare, where there is one, runs in the fresh install folder
# before configure and may add CMake arguments to qt_cmake.
#   build_qt_once NAME "for whom (how long the first time takes)"
build_qt_once() {
    local name=$1 about=$2 key source
    fetch_qt_source
    key=$({
        echo "$qt_source_version"
        cat "$qt_source/debian/patches/series" "$qt_source"/debian/patches/*.patch 2>/dev/null
        [ -z "${qt_patches[*]-}" ] || cat "${qt_patches[@]}"
        printf '%s\n' "${qt_configure[@]}" "${qt_parts[@]}"
        qt_toolchain
    } | sha256sum | cut -c1-16)
    qt="$cache/qt-$name-$key"
    [ -f "$qt/.complete" ] && return 0

    source=$qt_source
    if [ -n "${qt_patches[*]-}" ]; then
        source="$cache/src/qt6-base-$qt_source_version-$name-$key"
        if [ ! -f "$source/.patched" ]; then
            rm -rf "$source"
            cp -a "$qt_source" "$source"
            local patch
            for patch in "${qt_patches[@]}"; do patch -s -p1 -d "$source" <"$patch"; done
            touch "$source/.patched"
        fi
    fi

    stage "Qt $qt_source_version $about: building into $qt"
    # The install folder starts afresh; a build that was stopped goes on where it was. The logs of
    # Qt's configure and build are kept beside it.
    local logs="$qt.logs"
    rm -rf "$qt"
    mkdir -p "$qt" "$qt.build" "$logs"
    qt_cmake=(-G Ninja -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")
    if declare -F qt_prepare >/dev/null; then qt_prepare; fi
    (cd "$qt.build" && nice "$source/configure" -prefix "$qt" "${qt_configure[@]}" -- \
        "${qt_cmake[@]}") >"$logs/configure.log" 2>&1 ||
        { tail -n 40 "$logs/configure.log" >&2; return 1; }
    build_qt_parts
    rm -rf "$qt.build"
    [ "$source" = "$qt_source" ] || rm -rf "$source"
    touch "$qt/.complete"
}

# The licences of the program and of what it carries of Qt, into the folder given: the program's
# (MIT), Qt's (LGPL 3, or GPL 2 or 3), Qt's and its bundled libraries' with their texts (Debian's
# copyright file for its source) and the Liberation fonts' (GPL 2 with font exceptions).
copy_licences() {
    local licences=$1
    mkdir -p "$licences"
    cp "$root/LICENSE" "$licences/Pol-butylki.txt"
    cp "$qt_source/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0.txt"
    cp "$qt_source/LICENSES/GPL-2.0-only.txt" "$licences/Qt-GPL-2.0.txt"
    cp "$qt_source/LICENSES/GPL-3.0-only.txt" "$licences/Qt-GPL-3.0.txt"
    cp "$qt_source/debian/copyright" "$licences/Qt-and-its-bundled-libraries.txt"
    cp "$root/resources/fonts/copyright" "$licences/Liberation-fonts.txt"
}

# CMake keeps the Qt that a build folder was first configured with, whatever toolchain it is
# given after: a folder configured with another Qt than $qt starts afresh.
forget_build_of_other_qt() {
    grep -qsx "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" "$build/CMakeCache.txt" || rm -rf "$build"
}
