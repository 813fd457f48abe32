#!/usr/bin/env bash
# Redraws the PNG icons of the web app from web/icons/icon.svg (needs rsvg-convert, from Debian's librsvg2-bin).
# The PNGs are committed, so only a change of the drawing needs this.
set -euo pipefail
cd "$(dirname "$0")/../web/icons"
for size in 192 512; do
  rsvg-convert --width "$size" --height "$size" --output "icon-$size.png" icon.svg
done
