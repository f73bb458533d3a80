#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game
# (see: build/dev/bin/glimmer --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >/dev/null
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target glimmer
exec build/dev/bin/glimmer "$@"
