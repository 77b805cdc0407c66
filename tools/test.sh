#!/usr/bin/env bash
# Builds the program and its tests where needed and runs every test headless.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure
