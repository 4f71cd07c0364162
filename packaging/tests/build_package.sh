#!/usr/bin/env bash
# Builds the Debian package from the build tree into a directory of its own and unpacks it into
# a root that the other packaging tests look at.
# Usage: build_package.sh CPACK CPACK_CONFIG OUTPUT_DIR EXPECTED_DEB ROOT
set -euo pipefail
cpack=$1 config=$2 out=$3 deb=$4 root=$5

rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -G DEB -B "$out"
if [ ! -f "$deb" ]; then
  echo "expected $deb; the package directory holds:" >&2
  ls -l "$out" >&2
  exit 1
fi
dpkg-deb --info "$deb"
dpkg-deb -x "$deb" "$root"
echo "unpacked into $root:"
(cd "$root" && find . -type f | sort)
