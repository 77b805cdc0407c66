#!/usr/bin/env bash
# Runs a command on a session bus of its own with the accessibility bus beside it:
#   on-accessibility-bus.sh command [argument...]
set -euo pipefail

if [ -z "${IN_OWN_BUS-}" ]; then
    IN_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

# The tests' Python leaves no byte code in the source tree.
export PYTHONDONTWRITEBYTECODE=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
"$@"
