#!/usr/bin/env bash
# Installs what is missing, builds the release and starts Brixel in a window.
# Extra arguments go to the game, for example: ./play.sh --level 3
# ./play.sh --web [--port N] builds the browser bundle instead and serves it on this machine's network.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  ./scripts/deps.sh game web
  ./scripts/web-deps.sh
  # Quiet unless it fails, so the server's line with the address is what shows.
  if ! log="$( (cmake --preset web && cmake --build --preset web -j"$(nproc)") 2>&1)"; then
    printf '%s\n' "$log"
    exit 1
  fi
  exec node web/serve.mjs --root build/web/dist "$@"
fi
./scripts/deps.sh game
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target brixel
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "dummy" ]; then
  echo "No display was found, so the game window cannot open."
  echo "To run Brixel headless, use for example:"
  echo "  build/release/src/brixel script --level assets/Levels/1.json < my_taps.txt"
  echo "or start ./play.sh from a desktop session (or under xvfb-run)."
  exit 1
fi
exec build/release/src/brixel play "$@"
