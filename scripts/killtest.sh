#!/usr/bin/env bash
# The long kill test: a writer of progress is killed with SIGKILL ROUNDS times (default 1000) and the store
# is checked after each kill. ./test.sh runs the short form (100 kills) in both builds.
#   scripts/killtest.sh [ROUNDS] [PRESET] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-1000}"
preset="${2:-release}"
seed="${3:-20261223}"
cmake --preset "$preset" >/dev/null
nice -n 10 cmake --build --preset "$preset" -j2 --target crash_tests
BRIXEL_KILL_ROUNDS="$rounds" BRIXEL_KILL_SEED="$seed" nice -n 10 "build/$preset/tests/crash/crash_tests" \
  --gtest_brief=1 2> >(grep -v '^\[FirebaseApp\]' >&2)
