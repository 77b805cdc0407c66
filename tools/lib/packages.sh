# Sourced by the scripts that need Debian packages. as_root runs a command as root, through sudo
# where needed; install_missing installs those of the packages named that are not installed;
# on_exit adds a command to those run when the script ends, however it ends; $cache is the folder
# outside the tree that the builds of Qt and the Debian chroots are kept in, from run to run.

cache="${BOTTLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pol-butylki}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing ${missing[*]}" >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

exit_commands=()
on_exit() {
    exit_commands+=("$1")
    trap 'for command in "${exit_commands[@]}"; do eval "$command"; done' EXIT
}
