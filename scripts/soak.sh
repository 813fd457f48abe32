#!/usr/bin/env bash
# The long soak: a bot plays every shipped level through the game scene under AddressSanitizer and
# UndefinedBehaviorSanitizer for TAPS board taps (default a million). ./test.sh runs a short one.
#   scripts/soak.sh [TAPS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
taps="${1:-1000000}"
seed="${2:-1}"
cmake --preset asan >/dev/null
nice -n 10 cmake --build --preset asan -j"$(nproc)" --target soak_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BRIXEL_SOAK_TAPS="$taps" BRIXEL_SOAK_SEED="$seed" \
  nice -n 10 build/asan/tests/soak_tests --gtest_brief=1
