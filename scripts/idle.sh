#!/usr/bin/env bash
# How much of a core `brixel play` uses while nobody plays, in a software-rendered window under Xvfb:
# the home screen, the level map (reached by a click on Play) and level 1 (its hint shown), each left
# alone until its ambient animations rest, then measured from the process's CPU time.
# Usage: scripts/idle.sh [SECONDS]   (default 10 s a screen; BRIXEL_BIN picks another binary than the release
# build)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
bin=$(realpath "${BRIXEL_BIN:-build/release/src/brixel}")
[ -x "$bin" ] || { echo "idle.sh: $bin is not built (cmake --build --preset release)" >&2; exit 1; }
if [ -z "${BRIXEL_IDLE_IN_XVFB:-}" ]; then
  BRIXEL_IDLE_IN_XVFB=1 BRIXEL_BIN="$bin" exec xvfb-run -a -s "-screen 0 540x960x24" "$0" "$seconds"
fi
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software
# Ambient animations rest after five seconds without input; a little more lets the last input's effects end.
rest=7
# The home screen's Play button in the 540x960 window.
play_x=270 play_y=655

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints the share of a core that process $1 used over the measuring time.
measure() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v t="$((after - before))" -v hz="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# Starts the game with the arguments in a fresh data folder; sets $pid and $data.
start() {
  data=$(mktemp -d)
  "$bin" play --data-dir "$data" "$@" 2>/dev/null &
  pid=$!
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}

start
sleep "$rest"
echo "home:    $(measure "$pid") % of a core"
xdotool mousemove "$play_x" "$play_y" click 1
sleep "$rest"
echo "map:     $(measure "$pid") % of a core"
stop

start --level 1
sleep "$rest"
echo "level 1: $(measure "$pid") % of a core"
stop
