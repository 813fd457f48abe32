#!/usr/bin/env bash
# Formats every C++ source the repository tracks with .clang-format, or with --check only lists the files that
# drift from it and fails (./test.sh runs the check).
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh clang
# One version of the formatter, so that a file's layout does not depend on the machine.
format=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
if [ "${1:-}" = "--check" ]; then
  drift=()
  for f in "${files[@]}"; do
    if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
      drift+=("$f")
    fi
  done
  if [ ${#drift[@]} -ne 0 ]; then
    echo "These files differ from .clang-format (scripts/format.sh formats them):" >&2
    printf '  %s\n' "${drift[@]}" >&2
    exit 1
  fi
  exit 0
fi
"$format" -i "${files[@]}"
