# Sourced by run.sh and test.sh: installs what is missing on Debian 12, configures and builds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

source "$root/tools/packages.sh"
install_missing qt6-base-dev qt6-qpa-plugins libqt6test6 fonts-liberation libxcb1-dev \
    fonts-liberation2 fonts-dejavu-core \
    xvfb xdotool openbox desktop-file-utils appstream dpkg-dev file dbus at-spi2-core python3-pyatspi \
    librapidcheck-dev valgrind strace lintian devscripts man-db qt6-wayland weston dbus-x11 x11-utils \
    x11-xkb-utils

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
