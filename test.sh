#!/usr/bin/env bash
# Installs what is missing, checks the sources' format, builds the release (GCC) and the sanitizer build
# (clang), runs every test of both and clang-tidy, tests the browser build in headless Chromium, and runs each
# fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs="$(nproc)"
echo "== format"
./scripts/format.sh --check
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j"$jobs"
done
echo "== clang-tidy"
JOBS="$jobs" ./scripts/tidy.sh
echo "== levels and configuration"
build/release/src/brixel check
# The page in headless Chromium, against the release's own results for the same script.
echo "== web: bundle, page tests and budgets"
./scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
node --test web/tests/
node scripts/web-budget.mjs --quick --sizes-only-fail
# A few seconds per fuzz target from its corpus; scripts/fuzz.sh runs them long.
echo "== fuzz: build and smoke runs"
JOBS="$jobs" ./scripts/fuzz.sh all 5
echo "All tests passed."
