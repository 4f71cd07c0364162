#!/usr/bin/env bash
# Compares two builds' benchmarks by the instructions they carry out under callgrind: a count that
# a busy machine does not change, unlike wall time. Each bench runs RUNS times (default 3) in each
# build; the table shows the medians, the spread of each build's runs (largest less smallest, over
# the median), the new build's over the old's, and the bound each is held to:
#   serial path, communication log, fancfg-cli, network   at most 5 % more than the old build;
#   start-up, panel to its first paint                   at most 1.1x the 122 plain widgets.
# A row counts either the whole process or, where a function is named, only what each thread does
# inside it (callgrind's --toggle-collect), so that the simulator, the bench's own loops and a
# spinning start line stay out of the tool's figure. The communication log's entry bench takes
# some 15 minutes a run under callgrind; the others well under one.
#
#   bench/compare-instructions.sh OLD_BUILD NEW_BUILD [RUNS]
#
# Both builds need -DFANCFG_BUILD_BENCH=ON, and valgrind must be installed (scripts/setup.sh
# --valgrind). A build without the plain-widget probe (older than it) is measured against the
# other build's, which costs what Qt costs in both.
# JOBS (default 6) runs that many valgrind processes at once; their counts do not depend on it.
# KEEP=DIR keeps the callgrind files there (old-caseN-RUN, new-caseN-RUN; a probe's count up to
# its first paint in its .1 dump), for callgrind_annotate to say where a difference lies.
set -euo pipefail

if (($# < 2)); then
  echo "usage: $0 OLD_BUILD NEW_BUILD [RUNS]" >&2
  exit 2
fi
old=$(cd "$1" && pwd)/bin
new=$(cd "$2" && pwd)/bin
runs=${3:-3}
jobs=${JOBS:-6}
command -v valgrind >/dev/null || { echo "$0: valgrind is not installed" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

if [[ -n ${KEEP:-} ]]; then
  mkdir -p "$KEEP"
  work=$(cd "$KEEP" && pwd)
else
  work=$(mktemp -d /tmp/fancfg-compare-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

# label | program | arguments | functions toggling the count (empty: whole process) | bound
# A further function named inside the first stops the count while it runs ("no journal"); the
# last two rows leave out the configuration's fingerprint too (SHA-256; through libcrypto, in the
# builds that had it, a start-up paid once a process), for a write path that both builds have.
cases=(
  "serial latency, process|fancfg-bench-serial|latency --samples 100||1.05"
  "serial latency, worker|fancfg-bench-serial|latency --samples 100|fancfg::serial::SerialThread::Run*|1.05"
  "comm log entry, process|fancfg-bench-comm-log|entry||1.05"
  "comm log entry, recording|fancfg-bench-comm-log|entry|fancfg::comm_log::SerialRecorder::OnLinkEvent*|1.05"
  "fancfg-cli write, RunUnit|fancfg-bench-cli||fancfg::cli::RunUnit*|1.05"
  "fancfg-cli write, no journal|fancfg-bench-cli||fancfg::cli::RunUnit* fancfg::journal::Journal::Record*|1.05"
  "network write, RunUnit|fancfg-bench-network||fancfg::cli::RunUnit*|1.05"
  "fancfg-cli, no journal/fingerprint|fancfg-bench-cli||fancfg::cli::RunUnit* fancfg::journal::Journal::Record* fancfg::config_file::Fingerprint*|1.05"
  "network, no fingerprint|fancfg-bench-network||fancfg::cli::RunUnit* fancfg::config_file::Fingerprint*|1.05"
)
startup=(minimal template panel)

# One valgrind run: writes the callgrind file as OUT (and OUT.1 for a probe's first paint).
run_one() {
  local out=$1 program=$2 args=$3 toggle=$4
  local -a options=(--tool=callgrind "--callgrind-out-file=$out")
  local -a functions=()
  read -ra functions <<<"$toggle"  # no globbing of the names' wildcards
  for function in "${functions[@]}"; do
    options+=("--toggle-collect=$function")
  done
  # Each run has a temporary folder of its own: the benches keep their log file and journal
  # under fixed names there, which runs side by side would otherwise share, and the panel starts
  # with a journal and settings of its own there, the same for both builds, not the user's.
  local tmp=$out.tmp
  mkdir -p "$tmp"
  # A bench's own verdict (a latency target missed under valgrind's slowness) is no failure here.
  # shellcheck disable=SC2086
  (cd "$tmp" && TMPDIR=$tmp XDG_DATA_HOME=$tmp XDG_CONFIG_HOME=$tmp \
    valgrind "${options[@]}" "$program" $args >"$out.log" 2>&1) || true
  rm -rf "$tmp"
}

# The instructions a callgrind file counts, or nothing when the run left none.
count() {
  [[ -s $1 ]] && sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$1" | head -n 1
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'; }
spread() {
  sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.1f%%", 100 * (v[NR] - v[1]) / v[int((NR + 1) / 2)]}'
}

pending=0
launch() {
  run_one "$@" &
  if ((++pending >= jobs)); then
    wait -n || true
    ((pending--))
  fi
}

# The communication log's runs, the longest, go first, so that the rest overlap them.
order=()
for i in "${!cases[@]}"; do
  if [[ ${cases[$i]} == *"|fancfg-bench-comm-log|"* ]]; then
    order=("$i" "${order[@]}")
  else
    order+=("$i")
  fi
done
for i in "${order[@]}"; do
  IFS='|' read -r _ program args toggle _ <<<"${cases[$i]}"
  for side in old new; do
    [[ -x ${!side}/$program ]] || continue
    for ((r = 0; r < runs; r++)); do
      launch "$work/$side-case$i-$r" "${!side}/$program" "$args" "$toggle"
    done
  done
done
for probe in "${startup[@]}"; do
  for side in old new; do
    program=${!side}/fancfg-bench-startup-$probe
    [[ -x $program ]] || continue
    for ((r = 0; r < runs; r++)); do
      launch "$work/$side-$probe-$r" "$program" "" ""
    done
  done
done
wait

# Medians of one series of files; "-" when there are none.
series() {
  local files=("$@") values=""
  for f in "${files[@]}"; do
    c=$(count "$f" || true)
    [[ -n $c ]] && values+="$c"$'\n'
  done
  if [[ -z $values ]]; then
    echo "- -"
  else
    echo "$(printf '%s' "$values" | median) $(printf '%s' "$values" | spread)"
  fi
}

row() {  # label old old-spread new new-spread ratio bound verdict
  printf '%-36s %14s %6s %14s %6s %7s %7s  %s\n' "$@"
}
verdict() {  # ratio bound
  awk -v r="$1" -v b="$2" 'BEGIN {print (r == "-" ? "no figure" : (r <= b ? "within" : "OVER"))}'
}
ratio() {
  awk -v a="$1" -v b="$2" \
    'BEGIN {print (a == "-" || b == "-" || a == 0) ? "-" : sprintf("%.3f", b / a)}'
}

echo "instructions (callgrind, median of $runs runs; spread = (max - min) / median)"
row bench old spread new spread ratio bound verdict
for i in "${!cases[@]}"; do
  IFS='|' read -r label _ _ _ bound <<<"${cases[$i]}"
  read -r o os <<<"$(series "$work"/old-case$i-*)"
  read -r n ns <<<"$(series "$work"/new-case$i-*)"
  q=$(ratio "$o" "$n")
  row "$label" "$o" "$os" "$n" "$ns" "$q" "<=$bound" "$(verdict "$q" "$bound")"
done

echo
echo "start-up to the first paint (every thread; ratio = panel over the 122 plain widgets)"
row probe old spread new spread ratio bound verdict
declare -A first
for probe in "${startup[@]}"; do
  for side in old new; do
    read -r c s <<<"$(series "$work"/$side-$probe-*.1)"
    first[$side-$probe]=$c
    first[$side-$probe-spread]=$s
  done
done
if [[ ${first[old-template]} == - ]]; then  # the old build had no plain-widget probe
  first[old-template]=${first[new-template]}
  first[old-template-spread]=new
fi
row "minimal Qt dialog" "${first[old-minimal]}" "${first[old-minimal-spread]}" \
  "${first[new-minimal]}" "${first[new-minimal-spread]}" \
  "$(ratio "${first[old-minimal]}" "${first[new-minimal]}")" "" "(new/old)"
row "122 plain Qt widgets" "${first[old-template]}" "${first[old-template-spread]}" \
  "${first[new-template]}" "${first[new-template-spread]}" \
  "$(ratio "${first[old-template]}" "${first[new-template]}")" "" "(new/old)"
row "fancfg panel" "${first[old-panel]}" "${first[old-panel-spread]}" \
  "${first[new-panel]}" "${first[new-panel-spread]}" \
  "$(ratio "${first[old-panel]}" "${first[new-panel]}")" "" "(new/old)"
for side in old new; do
  q=$(ratio "${first[$side-template]}" "${first[$side-panel]}")
  row "panel/plain, $side build" "" "" "" "" "$q" "<=1.10" "$(verdict "$q" 1.10)"
done
