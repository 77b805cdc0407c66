#!/usr/bin/env bash
# Builds the program where needed and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$build/bottle" "$@"
