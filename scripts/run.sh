#!/usr/bin/env bash
# Sets up, builds and starts the utility with its built-in simulated controller on COM1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DFANCFG_BUILD_TESTS=OFF -DFANCFG_BUILD_BENCH=OFF
exec "$root/build/bin/fancfg" --simulate "$@"
