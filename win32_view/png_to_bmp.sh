#!/bin/sh
# Build step: a PNG picture as a 24-bit Windows bitmap, with netpbm.
#   png_to_bmp.sh PNGTOPNM PPMTOBMP INPUT.png OUTPUT.bmp
set -eu
"$1" "$3" | "$2" -bpp 24 >"$4.part" 2>/dev/null
mv "$4.part" "$4"
