#!/usr/bin/env bash
# Builds the program and its tests where needed and runs every test headless.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# Each test names the platform it draws on: offscreen, or an X server of its own.
ctest --test-dir "$build" --output-on-failure
