#!/usr/bin/env bash
# A whole test by the keyboard with Orca listening, on an X server of its own under openbox: what
# the screen reader says is checked (tests/orca_test.py). Installs Orca and speech-dispatcher
# where they are missing, and builds as the test command does.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing orca speech-dispatcher speech-dispatcher-audio-plugins
export PYTHONDONTWRITEBYTECODE=1
exec bash "$root/tests/on-virtual-screen.sh" --window-manager \
    bash "$root/tests/on-accessibility-bus.sh" bash "$root/tests/on-screen-reader.sh" \
    /usr/bin/python3 "$root/tests/orca_test.py" "$build/bottle"
