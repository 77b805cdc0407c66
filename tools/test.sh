#!/usr/bin/env bash
# Builds the program and its tests where needed and runs every test headless; then the same again
# in build-sanitize/, built to stop at the first memory fault, undefined behaviour or leak.
source "$(dirname "${BASH_SOURCE[0]}")/steps/setup.sh"
# Each test names the platform it draws on: offscreen, or an X server of its own; so they run side
# by side, one a core.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

sanitized="$root/build-sanitize"
cmake -S "$root" -B "$sanitized" -DBOTTLE_SANITIZE=ON >/dev/null
cmake --build "$sanitized" --parallel "$(nproc)"
ctest --test-dir "$sanitized" --output-on-failure --parallel "$(nproc)"
