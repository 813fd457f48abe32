#!/usr/bin/env bash
# Installs the page's npm packages (crypto-js for the bundle, playwright-core for the page tests) from
# web/package-lock.json, when they are missing or older than the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."
installed=web/node_modules/.package-lock.json
if [ ! -f "$installed" ] || [ web/package-lock.json -nt "$installed" ]; then
  npm ci --prefix web --no-audit --no-fund --loglevel=error >/dev/null
fi
