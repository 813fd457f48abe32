#!/usr/bin/env bash
# Draws the reference pictures of the screenshot test again (tests/app/screens/*.png) after a wanted change
# of a screen or popup, then runs the test against them. Look at the pictures before committing them.
#   scripts/screens.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j"${JOBS:-3}" --target app_tests
BRIXEL_UPDATE_SCREENS=1 build/release/tests/app_tests --gtest_filter='ScreenShots.*'
build/release/tests/app_tests --gtest_filter='ScreenShots.*'
git status --short tests/app/screens
