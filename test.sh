#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds, and runs every test of both.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs="$(nproc)"
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j"$jobs"
done
echo "All tests passed."
