#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone and performance checks, function complexity) on every source of src/
# that the desktop builds compile, and fails on any finding.
#   scripts/tidy.sh [PATH-REGEX]    e.g. scripts/tidy.sh 'src/platform/'
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh game clang
# The sanitizer build is clang's: its compile commands are the ones clang-tidy reads.
cmake --preset asan >/dev/null
run-clang-tidy-14 -p build/asan -quiet -j "${JOBS:-$(nproc)}" -warnings-as-errors='*' "$PWD/${1:-src/}"
