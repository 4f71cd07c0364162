#!/usr/bin/env bash
# Runs the whole test suite of an existing build several times in a row, beside a CPU load if asked,
# and tells how many tests failed in each run and which. A flaky test shows up here before it fails
# someone else's CI. Builds nothing: run scripts/test.sh (or scripts/build.sh) first.
#
#   scripts/stress-suite.sh [-n RUNS] [-l CPU_WORKERS] [-j JOBS] [-d BUILD_DIR] [-- CTEST_ARGS...]
#     -n  runs in a row (20)
#     -l  stress-ng CPU workers beside the runs (0: no load); stress-ng comes from setup.sh --stress
#     -j  ctest's parallel jobs (2)
#     -d  the build to test (build/)
# Each run's full output is kept in BUILD_DIR/stress-suite/run-N.log. Exits 1 when any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=20
load=0
jobs=2
build=$root/build
while getopts "n:l:j:d:" option; do
  case $option in
    n) runs=$OPTARG ;;
    l) load=$OPTARG ;;
    j) jobs=$OPTARG ;;
    d) build=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

logs=$build/stress-suite
mkdir -p "$logs"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

stressor=
if [ "$load" -gt 0 ]; then
  command -v stress-ng >/dev/null || "$root/scripts/setup.sh" --stress
  stress-ng --cpu "$load" --quiet &
  stressor=$!
  trap 'kill "$stressor" 2>/dev/null; wait "$stressor" 2>/dev/null || true' EXIT
fi

failed_runs=0
declare -A failures=()
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  start=$SECONDS
  ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" "$@" >"$log" 2>&1 || true
  # ctest lists each failed test as "  <number> - <name> (<why>)" after "The following tests FAILED:".
  mapfile -t names < <(sed -n '/The following tests FAILED:/,$p' "$log" |
    sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) ([^)]*)$/\1/p')
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (see $log)")
  echo "run $run/$runs: ${#names[@]} failed; $summary; $((SECONDS - start))s"
  for name in "${names[@]}"; do
    echo "    $name"
    failures[$name]=$((${failures[$name]:-0} + 1))
  done
  if [ ${#names[@]} -gt 0 ] || ! grep -qE '^[0-9]+% tests passed' "$log"; then
    failed_runs=$((failed_runs + 1))
  fi
done

echo "stress-suite: $failed_runs of $runs runs failed (load: $load CPU workers, ctest -j$jobs)"
for name in "${!failures[@]}"; do
  echo "    ${failures[$name]}x $name"
done
[ "$failed_runs" -eq 0 ]
