#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing Brixel need, by purpose:
#   scripts/deps.sh game      the desktop game's release build (./play.sh)
#   scripts/deps.sh web       the browser bundle and the page's Chromium (./play.sh --web, with game)
#   scripts/deps.sh clang     clang: the sanitizer build, the fuzz targets, clang-tidy and clang-format
#   scripts/deps.sh tools     what tests and scripts beside the build use: a window under Xvfb, YAML
#   scripts/deps.sh cluster   a one-node Slurm for scripts/cluster-sim.sh
#   scripts/deps.sh           game, web, clang and tools (./test.sh and the longer scripts)
# It only asks apt-get for what is missing.
set -euo pipefail

# The release build configures its tests and benchmarks too, so their libraries come with the game.
GAME=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcli11-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libplplot-dev plplot-driver-cairo
  fonts-dejavu-core
)
CLANG=(
  clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14
)
WEB=(
  emscripten node-acorn nodejs chromium
)
TOOLS=(
  xvfb xauth xdotool python3-yaml
)
CLUSTER=(
  slurm-wlm munge
)
# A Node.js from outside Debian brings its own npm, which Debian's npm package would conflict with.
if ! command -v npm >/dev/null 2>&1; then
  WEB+=(npm)
fi

purposes=("$@")
if [ ${#purposes[@]} -eq 0 ]; then
  purposes=(game clang web tools)
fi
PACKAGES=()
for purpose in "${purposes[@]}"; do
  case "$purpose" in
    game) PACKAGES+=("${GAME[@]}") ;;
    clang) PACKAGES+=("${CLANG[@]}") ;;
    web) PACKAGES+=("${WEB[@]}") ;;
    tools) PACKAGES+=("${TOOLS[@]}") ;;
    cluster) PACKAGES+=("${CLUSTER[@]}") ;;
    *)
      echo "deps.sh: unknown purpose '$purpose' (game, web, clang, tools or cluster)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
