#!/usr/bin/env bash
# The long soak, in two parts. First a bot plays every shipped level through the game scene under
# AddressSanitizer and UndefinedBehaviorSanitizer for TAPS board taps (default a million); ./test.sh runs
# a short one. Then the game runs in a real window (under Xvfb, release build) on a screen that does not
# change, the home screen and then level 1 waiting for a tap, MINUTES each (default 10, from
# BRIXEL_SOAK_WINDOW_MINUTES; 0 skips it), and its resident memory is printed every 30 seconds; it fails
# when the memory grows by more than 2 MB after each screen's first minute.
#   scripts/soak.sh [TAPS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
taps="${1:-1000000}"
seed="${2:-1}"
minutes="${BRIXEL_SOAK_WINDOW_MINUTES:-10}"

# The window part runs inside a fresh X server of a phone-like size, after the sanitizer part.
if [ -n "${BRIXEL_SOAK_IN_XVFB:-}" ]; then
  bin=build/release/src/brixel
  status=0
  for screen in home level; do
    data=$(mktemp -d)
    args=(play --data-dir "$data")
    [ "$screen" = level ] && args+=(--level 1)
    SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" >/dev/null 2>&1 &
    pid=$!
    settled=""
    last=""
    for ((s = 0; s <= minutes * 60; s += 30)); do
      ((s > 0)) && sleep 30
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "window soak, $screen: the game ended after $s s" >&2
        status=1
        break
      fi
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
      printf 'window soak, %s: %4d s  resident %6.1f MB\n' "$screen" "$s" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
      ((s == 60)) && settled=$rss
      last=$rss
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    if [ -n "$settled" ] && [ -n "$last" ]; then
      grown=$((last - settled))
      printf 'window soak, %s: %+.1f MB after the first minute\n' "$screen" "$(awk -v k="$grown" 'BEGIN { print k / 1024 }')"
      ((grown > 2048)) && status=1
    fi
  done
  exit "$status"
fi

scripts/deps.sh
cmake --preset asan >/dev/null
nice -n 10 cmake --build --preset asan -j"$(nproc)" --target soak_tests
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy BRIXEL_SOAK_TAPS="$taps" BRIXEL_SOAK_SEED="$seed" \
  nice -n 10 build/asan/tests/soak_tests --gtest_brief=1

if ((minutes > 0)); then
  cmake --preset release >/dev/null
  nice -n 10 cmake --build --preset release -j"$(nproc)" --target brixel
  BRIXEL_SOAK_IN_XVFB=1 BRIXEL_SOAK_WINDOW_MINUTES="$minutes" \
    xvfb-run -a -s "-screen 0 540x960x24" "$0" "$taps" "$seed"
fi
