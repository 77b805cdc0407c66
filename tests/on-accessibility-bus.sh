#!/usr/bin/env bash
# Runs the program with its accessibility bridge on a session bus of its own and takes a whole test
# through that bus alone; the program must then end with exit code 0:
#   on-accessibility-bus.sh PROGRAM
set -euo pipefail

if [ -z "${DBUS_SESSION_BUS_ADDRESS-}" ] || [ -z "${IN_OWN_BUS-}" ]; then
    IN_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" &
program=$!
if ! /usr/bin/python3 "$(dirname "$0")/atspi_whole_test.py"; then
    kill $program 2>/dev/null || true
    exit 1
fi
if ! timeout 10 tail --pid=$program -f /dev/null; then
    echo "FAIL: the program did not end after «Выход»" >&2
    kill $program
    exit 1
fi
wait $program
