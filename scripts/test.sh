#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Under CI (CI=true) warnings are errors and the
# threaded tests (label "tsan") also run under ThreadSanitizer, before the main run so that the
# main run's summary closes the output. The ThreadSanitizer stage builds only those tests and
# what they run (target fancfg_tsan_tests): no benchmarks, no packaging; at -O1 -g1, about half
# the compile time of -O2 -g, with the line numbers every report needs (and assertions on).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# How long each stage took, told before the last run so that its summary stays the last word.
timings=()
stage_start=$SECONDS
stage_done() {
  timings+=("$1 $((SECONDS - stage_start))s")
  stage_start=$SECONDS
}

"$root/scripts/setup.sh"
stage_done set-up

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

if [ "${CI:-}" = "true" ] || [ "${FANCFG_TSAN:-}" = "1" ]; then
  FANCFG_BUILD_DIR="$root/build-tsan" FANCFG_BUILD_TARGET=fancfg_tsan_tests \
    "$root/scripts/build.sh" -DFANCFG_WERROR=$werror \
    -DFANCFG_SANITIZE=thread -DFANCFG_BUILD_TESTS=ON -DFANCFG_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
  stage_done "TSan build"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp" \
    ctest --test-dir "$root/build-tsan" --output-on-failure --timeout 300 -j "$jobs" -L tsan
  stage_done "TSan run"
fi

# Tests and benchmarks are asked for by name: run.sh configures the same build/ without them,
# and the cache would otherwise keep that.
FANCFG_BUILD_DIR="$root/build" "$root/scripts/build.sh" -DFANCFG_WERROR=$werror \
  -DFANCFG_BUILD_TESTS=ON -DFANCFG_BUILD_BENCH=ON
stage_done build
"$root/scripts/test-windows.sh" "$root/build"
stage_done "Windows stage"
summary=$(printf '%s, ' "${timings[@]}")
echo "test.sh: ${summary%, }; the main run follows" >&2
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$jobs"
