#!/usr/bin/env bash
# Builds where needed and measures start-up against a bare Qt window on an X server of its own:
#   bench.sh [runs]
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
bash "$root/tests/on-virtual-screen.sh" "$build/bench/startup_bench" "$@"
