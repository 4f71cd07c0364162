#!/usr/bin/env bash
# The unpacked package holds the application icon at every hicolor size, each a PNG of that
# size, and the scalable SVG.
set -euo pipefail
root=$1
hicolor=$root/usr/share/icons/hicolor
status=0

for size in 16 32 48 64 128 256; do
  png=$hicolor/${size}x${size}/apps/fancfg.png
  if ! file --brief "$png" | grep -q "PNG image data, $size x $size,"; then
    echo "not a ${size}x${size} PNG: $png ($(file --brief "$png" 2>&1))" >&2
    status=1
  fi
done
svg=$hicolor/scalable/apps/fancfg.svg
if ! file --brief "$svg" | grep -q "SVG"; then
  echo "not an SVG: $svg" >&2
  status=1
fi
exit $status
