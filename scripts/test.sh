#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Under CI (CI=true) warnings are errors and the
# threaded tests (label "tsan") also run under ThreadSanitizer, before the main run so that the
# main run's summary closes the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

if [ "${CI:-}" = "true" ] || [ "${FANCFG_TSAN:-}" = "1" ]; then
  FANCFG_BUILD_DIR="$root/build-tsan" "$root/scripts/build.sh" -DFANCFG_WERROR=$werror \
    -DFANCFG_SANITIZE=thread -DFANCFG_BUILD_TESTS=ON -DFANCFG_BUILD_BENCH=OFF
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp" \
    ctest --test-dir "$root/build-tsan" --output-on-failure --timeout 300 -j "$jobs" -L tsan
fi

# Tests and benchmarks are asked for by name: run.sh configures the same build/ without them,
# and the cache would otherwise keep that.
FANCFG_BUILD_DIR="$root/build" "$root/scripts/build.sh" -DFANCFG_WERROR=$werror \
  -DFANCFG_BUILD_TESTS=ON -DFANCFG_BUILD_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$jobs"
