#!/usr/bin/env bash
# Runs a command on a session bus of its own with the accessibility bus beside it:
#   on-accessibility-bus.sh [--bus-in-runtime-folder] command [argument...]
# With --bus-in-runtime-folder the session bus is the one a session names only by its runtime
# folder, $XDG_RUNTIME_DIR/bus, and the program under test is started without its address
# (BUS_IN_RUNTIME_FOLDER is set for atspi_support.start()).
set -euo pipefail

if [ "${1-}" = --bus-in-runtime-folder ]; then
    shift
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    cat >"$runtime/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    XDG_RUNTIME_DIR=$runtime BUS_IN_RUNTIME_FOLDER=1 IN_OWN_BUS=1 \
        dbus-run-session --config-file="$runtime/session.conf" -- bash "$0" "$@"
    exit
fi
if [ -z "${IN_OWN_BUS-}" ]; then
    IN_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

# The tests' Python leaves no byte code in the source tree.
export PYTHONDONTWRITEBYTECODE=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
"$@"
