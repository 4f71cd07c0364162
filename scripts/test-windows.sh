#!/usr/bin/env bash
# The Windows stage: the Qt-free core and fancfg-cli.exe cross-built with MinGW-w64, their tests
# run under Wine, then fancfg-cli.exe under Wine against the Linux build's simulated controller,
# each run compared with the same run of fancfg-cli on Linux: results, output and exit status.
#
#   scripts/test-windows.sh [LINUX_BUILD_DIR]   (default build/; it must hold fancfg-sim and
#                                                fancfg-cli)
# Skipped, and said so, when the cross compiler or Wine is not installed (scripts/setup.sh
# installs both). One Wine prefix (build-win/wine-prefix) and one Wine server serve the whole run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build}
build=${FANCFG_WINDOWS_BUILD_DIR:-$root/build-win}

wine=$(command -v wine64 || true)
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
wineserver=$(command -v wineserver || true)
if [ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver ]; then wineserver=/usr/lib/wine/wineserver; fi
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || [ -z "$wine" ] ||
   [ -z "$wineserver" ]; then
  echo "test-windows: SKIPPED the Windows stage: the MinGW-w64 cross compiler" \
       "(g++-mingw-w64-x86-64-posix) or Wine (wine64) is not installed; scripts/setup.sh installs them"
  exit 0
fi
for program in fancfg-sim fancfg-cli; do
  if [ ! -x "$linux_build/bin/$program" ]; then
    echo "test-windows: $linux_build/bin/$program is missing: build the Linux tree first" >&2
    exit 1
  fi
done

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
jobs=$(nproc)

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A prefix boots once (slow, and mostly waiting): it boots while the tree builds. The server stays
# up for every later start of a program (a server already running for this prefix serves as well).
mkdir -p "$build"
"$wineserver" -p 2>/dev/null || true
"$wine" wineboot --init >"$build/wineboot.log" 2>&1 &
wineboot=$!
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# The station's page server needs cpp-httplib's whole header, from Debian's source package.
httplib=$("$root/scripts/fetch-httplib-source.sh" "$build/cpp-httplib" 2>"$build/cpp-httplib.log" ||
  true)
if [ -z "$httplib" ]; then
  echo "test-windows: cpp-httplib's source could not be fetched ($build/cpp-httplib.log):" \
       "fancfg-cli.exe is built without its station"
fi

echo "test-windows: building the Windows tree in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
  -DFANCFG_WERROR=$werror -DFANCFG_BUILD_TESTS=ON "-DFANCFG_HTTPLIB_SOURCE=$httplib" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

wait "$wineboot" || {
  cat "$build/wineboot.log" >&2
  exit 1
}
scratch=$(mktemp -d)
# No run of this stage keeps a journal (each passes --journal none); should one still write the
# default journal or a spool, it goes here, and the stage fails, not into the user's own data.
export XDG_DATA_HOME="$scratch/data-home"
mkdir "$XDG_DATA_HOME"
sims=()
xvfb=
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
  rm -f "$WINEPREFIX/dosdevices/com5"
  "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT

# --- an X display for the tests of the Win32 windows ----------------------------------------
# Wine draws its windows on X: an Xvfb of this run's own, on the display number it picks itself
# (-displayfd), never the user's display. Without a window manager each closing window waits for
# one unless Wine manages its windows itself (Managed=N, in this run's prefix). Without Xvfb those
# tests say they are skipped.
unset DISPLAY
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/xvfb.display" \
    2>"$scratch/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do
    if grep -q '^[0-9][0-9]*$' "$scratch/xvfb.display" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if grep -q '^[0-9][0-9]*$' "$scratch/xvfb.display" 2>/dev/null; then
    export DISPLAY=":$(head -n 1 "$scratch/xvfb.display")"
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  else
    echo "test-windows: Xvfb did not start ($(cat "$scratch/xvfb.log")): the Win32 windows'" \
         "tests are skipped"
  fi
else
  echo "test-windows: Xvfb is not installed (xvfb; scripts/setup.sh installs it): the Win32" \
       "windows' tests are skipped"
fi

ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs"

# --- fancfg-cli.exe against the simulated controller -------------------------------------------
sim="$linux_build/bin/fancfg-sim"
cli_linux="$linux_build/bin/fancfg-cli"
cli_windows="$build/bin/fancfg-cli.exe"
passed=0
failed=0

# Starts a simulated controller with the given options; its pseudo-terminal in $device.
start_sim() {
  local out="$scratch/sim.$RANDOM"
  "$sim" --quiet "$@" >"$out" 2>"$out.err" &
  sims+=($!)
  for _ in $(seq 100); do
    device=$(head -n 1 "$out" 2>/dev/null || true)
    if [ -n "$device" ]; then return 0; fi
    sleep 0.05
  done
  echo "test-windows: fancfg-sim did not start: $(cat "$out.err")" >&2
  exit 1
}

# Runs one case on both systems, each against a controller of its own started with SIM_OPTIONS
# ("same": the two of the case before, as it left them): fancfg-cli on Linux with the
# pseudo-terminal, fancfg-cli.exe under Wine with the same device as COM5. Output is compared
# with the port and file names made alike.
#   check NAME EXPECTED_STATUS "SIM_OPTIONS" ARGS... (ARGS may hold @FILE@, @SAVE@, @PORT@)
linux_device=
check() {
  local name=$1 expected=$2 options=$3
  shift 3
  local linux_args=(--journal none) windows_args=(--journal none)
  if [ "$options" != same ]; then
    start_sim $options
    linux_device=$device
    start_sim $options
    ln -sfn "$device" "$WINEPREFIX/dosdevices/com5"
  fi
  for arg in "$@"; do
    case $arg in
      @FILE@) linux_args+=("$scratch/golden.QMT"); windows_args+=("Z:${scratch//\//\\}\\golden.QMT") ;;
      @SAVE@) linux_args+=("$scratch/saved.QMT"); windows_args+=("Z:${scratch//\//\\}\\saved.QMT") ;;
      @PORT@) linux_args+=(--port "$linux_device"); windows_args+=(--port COM5) ;;
      *) linux_args+=("$arg"); windows_args+=("$arg") ;;
    esac
  done
  local linux_status=0 windows_status=0
  "$cli_linux" "${linux_args[@]}" >"$scratch/linux.out" 2>"$scratch/linux.err" || linux_status=$?
  if [ -f "$scratch/saved.QMT" ]; then mv "$scratch/saved.QMT" "$scratch/linux-saved.QMT"; fi
  "$wine" "$cli_windows" "${windows_args[@]}" >"$scratch/windows.out" 2>"$scratch/windows.err" ||
    windows_status=$?
  # What may differ: the port's name, the scratch folder's spelling and the time of each row.
  local alike="s|$linux_device|PORT|g; s|COM5|PORT|g; s|Z:${scratch//\//\\\\}\\\\|$scratch/|g; s|\"time\":\"[0-9TZ:-]*\"|\"time\":\"TIME\"|g"
  local problems=()
  [ "$linux_status" = "$expected" ] || problems+=("Linux exit status $linux_status, not $expected")
  [ "$windows_status" = "$expected" ] || problems+=("Windows exit status $windows_status, not $expected")
  for stream in out err; do
    if ! diff <(sed "$alike" "$scratch/linux.$stream") <(sed "$alike" "$scratch/windows.$stream") \
         >"$scratch/diff.$stream"; then
      problems+=("standard $stream differs:"$'\n'"$(cat "$scratch/diff.$stream")")
    fi
  done
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "test-windows: ok: $name (exit status $expected on both)"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: $name"
    printf '  %s\n' "${problems[@]}"
  fi
}

printf '1\n0\n2\n2\n1\n1\n1\n3\n7\n10\n4\n' >"$scratch/golden.QMT"

check "firmware" 0 "" @PORT@ firmware
check "read" 0 "" @PORT@ read
check "read, machine-readable" 0 "" --json @PORT@ read
check "verify a new unit against the file: mismatch" 1 "" @PORT@ verify @FILE@
check "write with proof" 0 same @PORT@ write @FILE@
check "verify the written unit against the file" 0 same @PORT@ verify @FILE@
check "a unit that does not answer" 4 "--drop" --timeout 200 --retries 1 @PORT@ firmware
check "a reply split in two" 0 "--split 30" @PORT@ read
check "read --save" 0 "" @PORT@ read --save @SAVE@
if cmp -s "$scratch/linux-saved.QMT" "$scratch/saved.QMT"; then
  passed=$((passed + 1))
  echo "test-windows: ok: the saved files are alike byte for byte"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: the file saved on Windows differs from Linux's"
fi

# A COM port that does not exist: the same status; the explanation is the system's own.
status=0
"$wine" "$cli_windows" --port COM219 firmware >"$scratch/windows.out" 2>"$scratch/windows.err" ||
  status=$?
if [ "$status" = 3 ] && grep -q "^COM219: port-error: COM219 does not exist: There is no port COM219" \
     "$scratch/windows.out"; then
  passed=$((passed + 1))
  echo "test-windows: ok: a COM port that does not exist (exit status 3)"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: a COM port that does not exist: exit status $status"
  cat "$scratch/windows.out" "$scratch/windows.err"
fi

# What COMn means is said for the system the program runs on.
"$wine" "$cli_windows" --help >"$scratch/windows.out" 2>"$scratch/windows.err" || true
if grep -q "COMn is the Windows serial port of that name" "$scratch/windows.out" &&
   ! grep -q "/dev/ttyS" "$scratch/windows.out"; then
  passed=$((passed + 1))
  echo "test-windows: ok: --help says what COMn is on Windows"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: --help on Windows does not say COMn is the Windows port of that name"
fi

# (Wine keeps its menu entries there too: only fancfg's own folder counts.)
if [ ! -e "$XDG_DATA_HOME/fancfg" ]; then
  passed=$((passed + 1))
  echo "test-windows: ok: no run wrote a journal or a spool into XDG_DATA_HOME"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: runs wrote into $XDG_DATA_HOME/fancfg: $(ls -A "$XDG_DATA_HOME/fancfg")"
fi

echo "test-windows: fancfg-cli.exe against the simulated controller: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
