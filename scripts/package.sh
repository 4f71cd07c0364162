#!/usr/bin/env bash
# Sets up, builds and packages fancfg: writes build/fancfg_<version>_amd64.deb (or into
# $FANCFG_BUILD_DIR). Extra arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FANCFG_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$@"
# CPack names what it wrote: "CPack: - package: PATH generated."
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build" |
  sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
