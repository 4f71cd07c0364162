#!/usr/bin/env bash
# Configures and builds into build/ (or $FANCFG_BUILD_DIR). Extra arguments go to cmake's configure
# step; FANCFG_BUILD_TARGET builds that target instead of everything.
#
# Compiles through ccache when it is installed, into ccache's own cache (~/.cache/ccache unless
# configured otherwise). Paths below the checkout count relative to it, so a second checkout or a
# fresh clone elsewhere hits what another one compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FANCFG_BUILD_DIR:-$root/build}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" ${FANCFG_BUILD_TARGET:+--target "$FANCFG_BUILD_TARGET"}
