#!/usr/bin/env bash
# Installs what the program needs, builds it where needed and starts it.
setup_for=run
source "$(dirname "${BASH_SOURCE[0]}")/steps/setup.sh"
exec "$build/bottle" "$@"
