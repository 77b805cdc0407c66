# Sourced by the scripts that build the program on this machine (run.sh, test.sh, bench.sh,
# screenshot.sh; web.sh runs it): installs what is missing on Debian 12, configures and builds in
# build/. With setup_for=run, only what building and running the program takes, and the program
# alone; with setup_for=bench, that and the start-up bench with its X server; otherwise the tests
# and every tool they use too.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build"

source "$root/tools/lib/packages.sh"
# Qt with its platform plugins, and the fonts the windows are drawn in.
install_missing qt6-base-dev qt6-qpa-plugins fonts-liberation

if [ "${setup_for-}" = run ] || [ "${setup_for-}" = bench ]; then
    target=bottle
    if [ "$setup_for" = bench ]; then
        # The bench watches the windows map through XCB, on an X server of its own (Xvfb, which
        # xdpyinfo tells is answering).
        install_missing libxcb1-dev xvfb x11-utils
        target=startup_bench
    fi
    # A build folder made here has no tests; one the test command made keeps them.
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --parallel "$(nproc)" --target "$target"
else
    install_missing libxcb1-dev fonts-liberation2 fonts-dejavu-core \
        xvfb xdotool openbox desktop-file-utils appstream dpkg-dev file dbus at-spi2-core \
        python3-pyatspi librapidcheck-dev valgrind strace lintian devscripts man-db qt6-wayland \
        weston dbus-x11 x11-utils x11-xkb-utils orca speech-dispatcher \
        speech-dispatcher-audio-plugins
    cmake -S "$root" -B "$build" -DBUILD_TESTING=ON >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
fi
