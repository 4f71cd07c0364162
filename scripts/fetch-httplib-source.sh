#!/usr/bin/env bash
# Brings Debian's source of cpp-httplib into DIR for the Windows build and prints the folder that
# holds its httplib.h. Debian's libcpp-httplib-dev gives Linux a header of declarations only (the
# implementation is in its shared library); the upstream header in the source package holds
# both, and builds with MinGW. The source is the one of the installed package
# (scripts/debian-source.sh), Debian's patches applied.
set -euo pipefail
dir=${1:?usage: fetch-httplib-source.sh DIR}
found=$(find "$dir" -maxdepth 2 -name httplib.h -print -quit 2>/dev/null || true)
if [ -n "$found" ]; then
  dirname "$found"
  exit 0
fi
"$(dirname "$0")/debian-source.sh" "$dir" cpp-httplib libcpp-httplib-dev
dirname "$(find "$dir/source" -maxdepth 1 -name httplib.h -print -quit)"
