#!/usr/bin/env bash
# The program for 64-bit Windows, from this tree on Debian 12, packed: installs the cross compiler
# and NSIS, builds a small Qt for Windows from Debian's own Qt source (once; it is kept in a cache
# folder outside the tree), cross-builds the program, and packs a zip that runs as unpacked and an
# installer in build-windows/. The release runs it; the Windows check (windows.sh) sources it and
# packs with the tests built beside the program.
#   pack-windows.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-windows"
triplet=x86_64-w64-mingw32

# Every time the packs record is the commit's, unless one is given.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

source "$root/tools/lib/packages.sh"
# What the cross build and the packing need.
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    nsis zip dpkg-dev ninja-build qt6-base-dev qt6-base-dev-tools binutils)

source "$root/tools/lib/qt-source.sh"

# What a Windows program of ours needs of Qt, and no more: Core, Gui, Widgets and Test, the
# windows platform, the JPEG reader and the Vista style; optimised for size, which also builds
# faster than for speed.
qt_configure=(-release -optimize-size -shared -nomake examples -nomake tests
    -xplatform win32-g++ -qt-host-path /usr
    -no-opengl -no-dbus -no-feature-vulkan -no-feature-direct2d -no-feature-directwrite3
    -no-feature-tabletevent -no-feature-zstd
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml
    # Windows draws the text itself (GDI): no FreeType; only the JPEG image plugin; no Markdown.
    -qt-zlib -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-pcre -no-freetype
    -no-feature-gif -no-feature-ico -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    # No Fusion style: the Vista style draws every window. (Without item views Qt 6.4's common
    # style does not compile: a header of it relies on the item views' includes.)
    -no-feature-style-fusion
    "${qt_unused_widgets[@]}" "${qt_unreached_features[@]}")
# Qt's Windows style without the tab widget.
qt_patches=("$root/tools/qt-patches/windows-style-without-tab-widget.patch")
# Of Qt's build, the folders of what the program and its tests link: the libraries, the windows
# platform, the JPEG reader and the Vista style.
qt_parts=(src/3rdparty src/3rdparty/pcre2 src/3rdparty/zlib src/entrypoint src/corelib src/gui
    src/widgets src/testlib src/plugins/platforms/windows src/plugins/imageformats/jpeg
    src/plugins/styles/windowsvista)

# The compilers a Qt for Windows is built with, for its cache key.
qt_toolchain() {
    cat "$root/tools/windows/mingw-w64-x86_64.cmake"
    "$triplet-g++-posix" --version
}

# The installed Qt's own toolchain file loads this one: a copy is kept that outlives the tree.
qt_prepare() {
    cp "$root/tools/windows/mingw-w64-x86_64.cmake" "$qt/mingw-w64-x86_64.cmake"
    qt_cmake+=(-DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64-x86_64.cmake")
}

# The program, and where asked its tests, built with that Qt; the tests run under Wine through
# under-wine.sh.
build_program() {
    forget_build_of_other_qt
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/harness/under-wine.sh" \
        -DBUILD_TESTING="$([ -n "${with_tests-}" ] && echo ON || echo OFF)" >/dev/null
    cmake --build "$build" --parallel "$jobs"
}

# The folder that runs as unpacked: the program (with the fonts it carries inside it), the Qt it
# needs, the mingw runtime and the licences of all of it.
stage_folder() {
    folder="$build/pol-butylki-$version-win64"
    rm -rf "$folder"
    cmake --install "$build" --prefix "$folder" >/dev/null
    mv "$folder/bin/bottle.exe" "$folder/"
    rmdir "$folder/bin"
    mkdir -p "$folder"/{platforms,imageformats,styles,licences}
    cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$folder/"
    cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
    cp "$qt/plugins/imageformats/qjpeg.dll" "$folder/imageformats/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
    cp "$runtime"/{libstdc++-6.dll,libgcc_s_seh-1.dll} "/usr/$triplet/lib/libwinpthread-1.dll" \
        "$folder/"
    find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec "$triplet-strip" --strip-unneeded {} +

    local licences="$folder/licences"
    copy_licences "$licences"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licences/GCC-runtime.txt"
    cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64-winpthreads.txt"
    cat >"$licences/README.txt" <<EOF
Пол-бутылки $version for Windows, and what it carries:
- bottle.exe: Pol-butylki.txt (MIT); inside it, for systems without them, the Liberation fonts
  Sans, Sans Narrow Bold and Serif Bold 1.07 under the GPL 2 with Red Hat's font exceptions
  (Liberation-fonts.txt).
- Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins in platforms, imageformats and styles:
  Qt $qt_source_version, built from Debian's source, under the LGPL 3 (Qt-LGPL-3.0.txt) or the
  GPL 2 or 3; the libraries Qt has inside (zlib, libpng, libjpeg, HarfBuzz, PCRE2,
  double-conversion and others) under their own licences, all listed with their texts in
  Qt-and-its-bundled-libraries.txt. Qt's source: apt-get source qt6-base on Debian 12.
- libstdc++-6.dll, libgcc_s_seh-1.dll: GCC's runtime, GPL 3 with the GCC Runtime Library
  Exception (GCC-runtime.txt).
- libwinpthread-1.dll: mingw-w64's winpthreads, MIT and BSD (mingw-w64-winpthreads.txt).
EOF
    # Every file and folder with the commit's time, so that the packs are the same wherever and
    # whenever they are made.
    find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The entries in one order, with their times in UTC and nothing of this machine (owners, extra
# time fields).
pack_zip() {
    local zip="$build/pol-butylki-$version-win64.zip"
    rm -f "$zip"
    (cd "$build" && find "$(basename "$folder")" | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$zip")
}

pack_installer() {
    # The files go in folder by folder, in one order, whatever order the file system lists them in.
    local install_list="$build/install-list.nsh" dir file
    (cd "$folder" && find . -type d | LC_ALL=C sort) | while read -r dir; do
        printf 'SetOutPath "$INSTDIR%s"\n' "${dir#.}" | tr / '\\'
        (cd "$folder/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r file; do
            printf 'File "%s"\n' "$folder/$dir/${file#./}"
        done
    done >"$install_list"
    # The uninstaller removes exactly what was installed: the files, then the folders, deepest first.
    local list="$build/uninstall-list.nsh" path
    {
        (cd "$folder" && find . -type f | LC_ALL=C sort) | while read -r path; do
            printf 'Delete "$INSTDIR\\%s"\n' "${path#./}" | tr / '\\'
        done
        (cd "$folder" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while read -r path; do
            printf 'RMDir "$INSTDIR\\%s"\n' "${path#./}" | tr / '\\'
        done
    } >"$list"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DINSTALL_LIST="$install_list" \
        -DICON="$root/resources/bottle.ico" -DUNINSTALL_LIST="$list" \
        -DOUTFILE="$build/pol-butylki-$version-setup.exe" "$root/tools/windows/installer.nsi" \
        >/dev/null
}

# The zip and the installer; with_tests=1 builds the tests too.
#   pack_windows
pack_windows() {
    version=$(sed -n 's/^project(bottle VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    stage "packages"
    install_missing "${windows_packages[@]}"
    # The mingw-w64 runtime's DLLs, which the program carries and the tests find.
    runtime=$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")
    stage "Qt for Windows"
    build_qt_once win64 "for Windows (the first time takes most of an hour)"
    stage "program$([ -z "${with_tests-}" ] || echo ' and tests')"
    build_program
    stage "zip and installer"
    stage_folder
    pack_zip
    pack_installer
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    pack_windows
    stage "done: $build/pol-butylki-$version-win64.zip, $build/pol-butylki-$version-setup.exe"
fi
