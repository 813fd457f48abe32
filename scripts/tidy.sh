#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone and performance checks, function complexity) on every source of src/
# that the desktop builds compile, and fails on any finding.
#   scripts/tidy.sh [PATH-REGEX]    e.g. scripts/tidy.sh 'src/platform/'
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh game clang
# The sanitizer build is clang's: its compile commands are the ones clang-tidy reads.
cmake --preset asan >/dev/null
# run-clang-tidy passes no warnings-as-errors through and exits 0 on findings: the findings decide.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run-clang-tidy-14 -p build/asan -quiet -j "${JOBS:-$(nproc)}" "$PWD/${1:-src/}" 2>/dev/null | tee "$out" | grep -E 'warning:|error:' || true
if grep -qE '(warning|error):' "$out"; then
  echo "clang-tidy: $(grep -cE '(warning|error):' "$out") findings" >&2
  exit 1
fi
