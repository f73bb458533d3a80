#!/usr/bin/env bash
# Installs what is missing, checks that every include runs down the floors, builds,
# and runs every test: the normal build, then the AddressSanitizer + UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The folders' order first: it takes a second and names the include that breaks it.
/usr/bin/python3 scripts/check_layers.py

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

for preset in ci asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
