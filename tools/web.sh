#!/usr/bin/env bash
# The program for web browsers, from this tree on Debian 12: installs Debian's emscripten and a
# headless Chromium, builds a small Qt for WebAssembly from Debian's own Qt source (once; it is
# kept in a cache folder outside the tree, as the Qt for Windows is), builds the program into
# build-web/ and leaves there a static site (site/) that any static web server can serve; then
# tests the program in the browser.
#   web.sh             build, then test in headless Chromium
#   web.sh --no-tests  build only
#   web.sh serve       build, then serve the site on 127.0.0.1 until stopped
#   web.sh bench [N [SITE...]]  build, then measure the first paint (of a first visit and of
#                      the next, unthrottled and on a phone's line) and the download against a
#                      small Qt program in the same page (bench/web_floor.cpp), and against other
#                      builds' sites (SITE: say the last release's build-web/site), N times each
#   web.sh size [N]    build, then print what bottle.wasm holds by library and source file, code
#                      and data, as it lies and brotli'd (bench/wasm_size.py), the N largest
set -euo pipefail
mode=${1-test}

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-web"
site="$build/site"

source "$root/tools/lib/packages.sh"
# What the build needs (Qt's host tools come from Debian's Qt; patch for the change made to Qt's
# source, brotli for the site's compressed files, git for the program's source in it, fonttools to
# cut the carried fonts down to the characters the program shows), and what
# the tests in the browser need: Chromium, its WebDriver and Selenium, and an X server to take the
# Linux build's pictures on.
web_packages=(emscripten ninja-build qt6-base-dev qt6-base-dev-tools dpkg-dev patch brotli git
    python3-fonttools
    chromium chromium-driver python3-selenium python3-pil xvfb xdotool x11-apps netpbm)

source "$root/tools/lib/qt-source.sh"

# Qt's configure and its CMake files look for emscripten in an emsdk folder: $EMSDK/.emscripten
# names the emscripten folder under $EMSDK, which holds the tools and emscripten's CMake files.
# Debian has them apart (/usr/bin, /usr/share/emscripten); a folder of links brings them together.
make_emsdk_folder() {
    export EMSDK="$cache/emsdk"
    local tools="$EMSDK/upstream/emscripten" entry
    mkdir -p "$tools"
    for entry in /usr/share/emscripten/*; do
        ln -sfn "$entry" "$tools/$(basename "$entry")"
    done
    for entry in emcc em++ emar emranlib em-config; do
        ln -sfn "/usr/bin/$entry" "$tools/$entry"
    done
    echo "EMSCRIPTEN_ROOT = '/upstream/emscripten'" >"$EMSDK/.emscripten"
    # Debian's emscripten runs its JavaScript parts with the machine's node, which finds the
    # modules Debian packs for it (acorn and others) only when told where they are; and its Python
    # parts with Debian's Python, not whichever python3 comes first in the PATH (a version
    # manager's shim costs a second or more a call, and Qt's configure makes hundreds).
    export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
}

# What the program needs of Qt in a browser, and no more: Core, Gui and Widgets, the wasm
# platform, the PNG and JPEG readers and the Fusion style; static, single-threaded, optimised for
# size.
qt_configure=(-release -optimize-size -static -nomake examples -nomake tests
    -xplatform wasm-emscripten -qt-host-path /usr
    -no-dbus -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-testlib -no-feature-zstd
    -qt-zlib -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-pcre -qt-freetype
    -no-feature-gif -no-feature-ico -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    "${qt_unused_widgets[@]}" "${qt_unreached_features[@]}"
    # The Fusion style does without the tree and table views (the Vista style does not).
    -no-feature-treeview -no-feature-tableview
    # MIME types without Qt's copy of the freedesktop database (0.34 MB, as good as incompressible):
    # it is XML, which a Qt without the XML stream reader cannot read anyway.
    -no-feature-mimetype-database
    # No style sheets: the program sets none.
    -no-feature-style-stylesheet)
# Qt's page platform without the fonts it brings for programs that bring none; Qt's styles with only
# the pictures the program's widgets can be drawn with; FreeType for TrueType fonts alone.
qt_patches=("$root/tools/qt-patches/wasm-without-fallback-fonts.patch"
    "$root/tools/qt-patches/wasm-style-pictures.patch"
    "$root/tools/qt-patches/wasm-freetype-truetype-only.patch")
# Of Qt's build, the folders of what the program links: the libraries (the page platform draws
# with Qt OpenGL), the wasm platform and the JPEG reader.
qt_parts=(src/3rdparty src/3rdparty/pcre2 src/3rdparty/zlib src/corelib src/gui src/opengl
    src/widgets src/plugins/platforms/wasm src/plugins/imageformats/jpeg)

# The compiler a Qt for WebAssembly is built with, for its cache key; it needs nothing more.
# Its first line, read from the whole of what emcc prints: emcc fails when its output is closed
# early (a broken pipe), and the script with it.
qt_toolchain() {
    emcc --version | sed -n 1p
}

# The program, built with that Qt for size.
build_program() {
    forget_build_of_other_qt
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DBUILD_TESTING=OFF \
        -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
    cmake --build "$build" --parallel "$jobs"
}

# The site: what the build installs (the page, the program, the web app's files), the licences of
# all it carries and the program's source, sealed as one build (tools/steps/seal-site.py).
make_site() {
    local files="$build/site-files"
    rm -rf "$files"
    cmake --install "$build" --prefix "$files" >/dev/null
    copy_licences "$files/licences"
    cp /usr/share/doc/emscripten/copyright "$files/licences/Emscripten.txt"
    sed -i "s/@QT_VERSION@/$qt_source_version/g; s/@QT_UPSTREAM_VERSION@/${qt_source_version%%+*}/g" \
        "$files/licences.html"
    git -C "$root" archive --format=tar.gz --prefix=pol-butylki/ \
        -o "$files/pol-butylki-source.tar.gz" HEAD
    /usr/bin/python3 "$root/tools/steps/seal-site.py" "$files" "$site" >/dev/null
}

# The Linux build drawing the windows in the fonts the web build carries and in no other (its
# default font too), drawn as the system draws fonts, on an X server of its own.
linux_reference() {
    bash "$root/tools/steps/setup.sh"
    local reference="$build/linux-reference"
    rm -rf "$reference"
    mkdir -p "$reference"
    cat >"$build/carried-fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$root/resources/fonts</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>
EOF
    FONTCONFIG_FILE="$build/carried-fonts.conf" bash "$root/tests/harness/on-virtual-screen.sh" \
        /usr/bin/python3 "$root/tests/browser/linux_reference.py" "$root/build/bottle" "$reference"
}

# A static web server for the site on 127.0.0.1, on a port the system picks; prints the address.
serve() {
    exec /usr/bin/python3 "$root/tests/browser/serve.py" "$site"
}

stage "packages"
install_missing "${web_packages[@]}"
make_emsdk_folder
stage "Qt for WebAssembly"
build_qt_once wasm "for WebAssembly (the first time takes some minutes: 4 on fifteen cores, 10 on five)"
stage "program"
build_program
make_site
case "$mode" in
serve) serve ;;
bench)
    stage "benchmark against a small Qt program"
    cmake --build "$build" --target web_floor
    # The same site with the small program in place of ours (the page loads it by its name).
    floor_files="$build/floor-site-files"
    rm -rf "$floor_files"
    cp -r "$build/site-files" "$floor_files"
    cp "$build/bench/web_floor.js" "$floor_files/bottle.js"
    cp "$build/bench/web_floor.wasm" "$floor_files/bottle.wasm"
    /usr/bin/python3 "$root/tools/steps/seal-site.py" "$floor_files" "$build/floor-site" >/dev/null
    others=()
    for other in "${@:3}"; do
        others+=("$(realpath "$other")")
    done
    /usr/bin/python3 "$root/bench/web_bench.py" "$site" "$build/floor-site" "${2:-3}" \
        "${others[@]}"
    ;;
size)
    stage "what bottle.wasm holds"
    # The program linked once more with its functions' names kept, and the map of its objects
    # from the linker: emcc passes no map option on, so the linker command it prints is run again
    # with one.
    sizes="$build/size"
    mkdir -p "$sizes"
    link=$(cd "$build" && ninja -t commands bottle | tail -n 1)
    (cd "$build" && eval "${link/ -o bottle.js / -o $sizes/bottle.js --profiling-funcs -v }") \
        2>"$sizes/link.log"
    linker=$(grep -m 1 'wasm-ld' "$sizes/link.log")
    (cd "$build" && eval "${linker/ -o $sizes\/bottle.wasm / -o $sizes/linked.wasm --Map=$sizes/bottle.map }")
    /usr/bin/python3 "$root/bench/wasm_size.py" "$sizes/bottle.wasm" "$sizes/bottle.map" "${2:-30}"
    ;;
--no-tests) ;;
*)
    stage "the Linux build's drawing of each window, for the browser's to be compared with"
    linux_reference
    stage "tests in headless Chromium"
    /usr/bin/python3 "$root/tests/browser/browser_test.py" "$site" "$build/linux-reference" \
        "$build/site-files"
    ;;
esac
stage "done: $site"
