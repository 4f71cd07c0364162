#!/usr/bin/env bash
# Builds the whole project (panel, tools, tests, benchmarks) with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole suite under them. Any report ends its process
# with a failure, so it fails the test that ran it.
#
#   scripts/sanitize.sh [--clang] [CTEST_ARGUMENTS...]
#
# GCC builds into build-asan-gcc/, clang (--clang; `scripts/setup.sh --clang` installs it and its
# sanitizer runtimes) into build-asan-clang/. Not part of scripts/test.sh: the two builds take
# longer than CI's budget. Says at the end how long the build and the run took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

compiler=gcc
if [ "${1:-}" = "--clang" ]; then
  compiler=clang
  shift
fi
build=${FANCFG_BUILD_DIR:-$root/build-asan-$compiler}

compilers=()
if [ "$compiler" = clang ]; then
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "sanitize: clang++ is not installed; scripts/setup.sh --clang installs it" >&2
    exit 1
  fi
  compilers=(-DCMAKE_CXX_COMPILER=clang++)
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# halt_on_error: a report ends the process (and fails the test) rather than scrolling past; the
# build's -fno-sanitize-recover=undefined makes UBSan do the same. Leaks are reported too.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# -O1 -g1: about half the compile time of -O2 -g, with the line numbers every report needs.
start=$SECONDS
FANCFG_BUILD_DIR="$build" "$root/scripts/build.sh" "${compilers[@]}" \
  -DFANCFG_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DFANCFG_WERROR=ON -DFANCFG_BUILD_TESTS=ON -DFANCFG_BUILD_BENCH=ON
built=$((SECONDS - start))

start=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)" "$@" || status=$?
echo "sanitize ($compiler): build ${built}s, run $((SECONDS - start))s" >&2
exit $status
