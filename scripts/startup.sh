#!/usr/bin/env bash
# How soon `brixel play` shows its first screen: from the process's start to its first presented frame,
# under Xvfb, the median of several runs (each with a fresh data folder).
# Usage: scripts/startup.sh [RUNS]   (default 7; BRIXEL_BIN picks another binary than the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
bin=$(realpath "${BRIXEL_BIN:-build/release/src/brixel}")
[ -x "$bin" ] || { echo "startup.sh: $bin is not built (cmake --build --preset release)" >&2; exit 1; }
# The measuring runs inside a fresh X server of a phone-like size.
if [ -z "${BRIXEL_STARTUP_IN_XVFB:-}" ]; then
  BRIXEL_STARTUP_IN_XVFB=1 BRIXEL_BIN="$bin" exec xvfb-run -a -s "-screen 0 540x960x24" "$0" "$runs"
fi

times=()
for ((i = 1; i <= runs; i++)); do
  data=$(mktemp -d)
  stamp="$data.first-frame"
  start=$(date +%s%N)
  BRIXEL_FIRST_FRAME_FILE="$stamp" "$bin" play --data-dir "$data" 2>/dev/null &
  pid=$!
  for ((w = 0; w < 1000; w++)); do
    [ -s "$stamp" ] && break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$stamp" ] || { echo "run $i: no frame was shown within 10 s" >&2; exit 1; }
  ms=$((($(cat "$stamp") - start) / 1000000))
  echo "run $i: $ms ms"
  times+=("$ms")
  rm -rf "$data" "$stamp"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "first frame after $median ms (median of $runs runs)"
