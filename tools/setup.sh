# Sourced by run.sh and test.sh: installs what is missing on Debian 12, configures and builds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

# Installs those of the Debian packages named that are missing.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing qt6-base-dev qt6-qpa-plugins libqt6test6 fonts-liberation libxcb1-dev \
    fonts-liberation2 fonts-dejavu-core \
    xvfb xdotool openbox desktop-file-utils appstream dpkg-dev file dbus at-spi2-core python3-pyatspi \
    librapidcheck-dev valgrind strace lintian devscripts man-db qt6-wayland weston dbus-x11 x11-utils

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
