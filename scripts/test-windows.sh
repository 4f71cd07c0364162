#!/usr/bin/env bash
# The Windows stage: the Qt-free core and fancfg-cli.exe cross-built with MinGW-w64, their tests
# run under Wine, then fancfg-cli.exe under Wine against the Linux build's simulated controller,
# through Wine's COM5 and through a serial server on 127.0.0.1 (ser2net, socket:// and
# rfc2217://), each run compared with the same run of fancfg-cli on Linux: results, output and
# exit status; with a journal of each system's own in the scratch folder (write, history,
# --check, recipes), a station writing one unit through its page, and files, folders, a log, a
# results file and a journal named in Greek and Japanese.
#
#   scripts/test-windows.sh [LINUX_BUILD_DIR]   (default build/; it must hold fancfg-sim and
#                                                fancfg-cli)
# Skipped, and said so, when the cross compiler or Wine is not installed (scripts/setup.sh
# installs both). One Wine prefix (build-win/wine-prefix) and one Wine server serve the whole run;
# the installer (target installer, packaging/windows/) is installed, run and removed silently in a
# throwaway prefix of its own (build-win/installer-prefix).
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
# The panel's Win32 view draws real windows on an X display of the stage's own, which the prefix
# sees from its boot on. Without Xvfb those tests say they are skipped.
xvfb_pid=
if command -v Xvfb >/dev/null 2>&1; then
  # Xvfb picks a free display and writes its number when it is ready for clients.
  rm -f "$build/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$build/xvfb.display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    if [ -s "$build/xvfb.display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ -s "$build/xvfb.display" ]; then
    export DISPLAY=":$(head -n 1 "$build/xvfb.display")"
  else
    echo "test-windows: Xvfb did not start: the Win32 view's tests are skipped"
    unset DISPLAY
  fi
else
  echo "test-windows: Xvfb is not installed: the Win32 view's tests are skipped (scripts/setup.sh installs it)"
  unset DISPLAY
fi
# Under CI a skipped window test would hide a broken view: there, no display is a failure.
if [ -z "${DISPLAY:-}" ] && [ "${CI:-}" = "true" ]; then
  echo "test-windows: no X display for the Win32 view's tests under CI (see above)" >&2
  exit 1
fi
"$wineserver" -p 2>/dev/null || true
"$wine" wineboot --init >"$build/wineboot.log" 2>&1 &
wineboot=$!
# The installer is tried in a throwaway prefix of its own, made anew on each run, booted now too.
setup_prefix="$build/installer-prefix"
# Wine would mirror the Start-menu entry into the desktop's menus (winemenubuilder): not here, and
# should it run all the same, into the prefix, never into the user's own folders.
in_setup_prefix() {
  WINEPREFIX="$setup_prefix" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" \
    XDG_DATA_HOME="$setup_prefix/xdg-data" XDG_CONFIG_HOME="$setup_prefix/xdg-config" "$@"
}
rm -rf "$setup_prefix"
in_setup_prefix "$wine" wineboot --init >"$build/installer-wineboot.log" 2>&1 &
setup_boot=$!
trap '"$wineserver" -k 2>/dev/null || true
      in_setup_prefix "$wineserver" -k 2>/dev/null || true
      if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi' EXIT

# The station's page server needs cpp-httplib's whole header, from Debian's source package.
httplib=$("$root/scripts/fetch-httplib-source.sh" "$build/cpp-httplib" 2>"$build/cpp-httplib.log" ||
  true)
if [ -z "$httplib" ]; then
  echo "test-windows: cpp-httplib's source could not be fetched ($build/cpp-httplib.log):" \
       "fancfg-cli.exe is built without its station"
fi

# The journal's SQLite: its amalgamation made from Debian's source package, kept with the build.
sqlite=$("$root/scripts/fetch-sqlite-source.sh" "$build/sqlite3" 2>"$build/sqlite3.log" || true)
if [ -z "$sqlite" ]; then
  echo "test-windows: SQLite's source could not be fetched or made ($build/sqlite3.log):" \
       "fancfg-cli.exe is built without a journal"
fi

echo "test-windows: building the Windows tree in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
  -DFANCFG_WERROR=$werror -DFANCFG_BUILD_TESTS=ON "-DFANCFG_HTTPLIB_SOURCE=$httplib" \
  "-DFANCFG_SQLITE_SOURCE=$sqlite" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
makensis=$(command -v makensis || true)
if [ -n "$makensis" ]; then cmake --build "$build" --target installer; fi

wait "$wineboot" || {
  cat "$build/wineboot.log" >&2
  exit 1
}
# The Win32 view's windows in Wine's own fonts ("MS Shell Dlg" is Tahoma only once they are in
# the prefix), closing without waiting for a window manager that is not there.
if [ -d /usr/share/wine/fonts ]; then
  cp -u /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
scratch=$(mktemp -d)
# Every run names its journal: none, or one of each system's own in the scratch folder. Should
# one still write the default journal or a spool, it goes here (Linux) or into the prefix's
# LOCALAPPDATA (Windows), and the stage fails, not into the user's own data.
export XDG_DATA_HOME="$scratch/data-home"
mkdir "$XDG_DATA_HOME"
sims=()
bridges=()
cleanup() {
  for pid in "${sims[@]}" "${bridges[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
  rm -f "$WINEPREFIX"/dosdevices/com[5-8]
  "$wineserver" -k 2>/dev/null || true
  in_setup_prefix "$wineserver" -k 2>/dev/null || true
  rm -rf "$setup_prefix"
}
trap cleanup EXIT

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

# A serial server on 127.0.0.1 before a simulated controller: ser2net (scripts/setup.sh) relays
# a TCP port to the controller's pseudo-terminal, raw for socket://, with RFC 2217 for
# rfc2217://. Started on a free port, which it listens on in $bridge_port.
ser2net=$(command -v ser2net || command -v /usr/sbin/ser2net || true)
listening() {
  awk -v want="$(printf '0100007F:%04X' "$1")" '$2 == want && $4 == "0A" { found = 1 }
    END { exit !found }' /proc/net/tcp
}
start_bridge() {
  local device=$1 scheme=$2 accepter=tcp dir pid
  if [ "$scheme" = rfc2217 ]; then accepter="telnet(rfc2217),tcp"; fi
  dir=$(mktemp -d "$scratch/bridge.XXXXXX")
  for _ in $(seq 20); do
    bridge_port=$((20000 + RANDOM % 40000))
    if listening "$bridge_port"; then continue; fi
    printf 'connection: &controller\n  accepter: %s,127.0.0.1,%s\n  connector: serialdev,%s,9600n81,local\n  options:\n    kickolduser: false\n' \
      "$accepter" "$bridge_port" "$device" >"$dir/ser2net.yaml"
    "$ser2net" -n -u -c "$dir/ser2net.yaml" -P "$dir/ser2net.pid" >>"$dir/ser2net.log" 2>&1 &
    pid=$!
    bridges+=($pid)
    for _ in $(seq 200); do
      if listening "$bridge_port"; then return 0; fi
      if ! kill -0 "$pid" 2>/dev/null; then break; fi
      sleep 0.025
    done
    kill "$pid" 2>/dev/null || true
  done
  echo "test-windows: ser2net did not start: $(cat "$dir/ser2net.log")" >&2
  exit 1
}

# Each system's journal, when a case names one (@JOURNAL@): kept from case to case.
linux_journal="$scratch/linux-journal.sqlite3"
windows_journal="$scratch/windows-journal.sqlite3"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# What may differ between the systems' outputs: the port's name, the scratch folder's spelling,
# each system's journal, the times, a station page's port and a network port's servers.
alike() {
  sed -E "s|$linux_device|PORT|g; s|COM[0-9]+|PORT|g; s|Z:${scratch//\//\\\\}\\\\|$scratch/|g;
          s|$linux_journal|JOURNAL|g; s|$windows_journal|JOURNAL|g;
          s|[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?Z|TIME|g;
          s|http://127\.0\.0\.1:[0-9]+/|http://127.0.0.1:PAGE/|g" "$1" |
    # Each system's own folder (@OWN@), Windows' separators in the paths below it made Linux's.
    sed -E "s|$scratch/own-[a-z]+|OWN|g; :a; s|(OWN[^ ,\"']*)\\\\|\1/|; ta" |
    if [ -n "${linux_url:-}" ]; then
      # A network port (check's own): its two servers' addresses, and each connection's round trip.
      sed -E "s|$linux_url|PORT|g; s|$windows_url|PORT|g; s|127.0.0.1:${linux_url##*:}|HOST|g;
              s|127.0.0.1:${windows_url##*:}|HOST|g; s|round trip [0-9]* ms|round trip N ms|g"
    else
      cat
    fi
}

# Runs one case on both systems, each against a controller of its own started with SIM_OPTIONS
# ("same": the two of the case before, as it left them): fancfg-cli on Linux with the
# pseudo-terminal, fancfg-cli.exe under Wine with the same device as COM5. Output is compared
# with the port and file names made alike.
#   check NAME EXPECTED_STATUS "SIM_OPTIONS" ARGS... (ARGS may hold @FILE@, @SAVE@, @PORT@, and
#   @NET-socket@ or @NET-rfc2217@: the port as a serial server before each controller serves it,
#   @JOURNAL@ for each system's journal in place of --journal none; an argument holding @OWN@
#   names a path below each system's own folder, $scratch/own-linux or own-windows, and a
#   --journal of the case's own stands for --journal none)
linux_device=
check() {
  local name=$1 expected=$2 options=$3
  shift 3
  local linux_args=(--journal none) windows_args=(--journal none)
  local linux_url= windows_url=
  case " $* " in
    *" @JOURNAL@ "*) linux_args=(--journal "$linux_journal")
                     windows_args=(--journal "$(windows_path "$windows_journal")") ;;
    *" --journal "*) linux_args=() windows_args=() ;;
  esac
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
      @NET-*@)
        local scheme=${arg#@NET-}
        scheme=${scheme%@}
        start_bridge "$linux_device" "$scheme"
        linux_url=$scheme://127.0.0.1:$bridge_port
        start_bridge "$device" "$scheme"
        windows_url=$scheme://127.0.0.1:$bridge_port
        linux_args+=(--port "$linux_url"); windows_args+=(--port "$windows_url") ;;
      @JOURNAL@) ;;
      *@OWN@*) linux_args+=("${arg//@OWN@/$scratch/own-linux}")
               windows_args+=("$(windows_path "${arg//@OWN@/$scratch/own-windows}")") ;;
      *) linux_args+=("$arg"); windows_args+=("$arg") ;;
    esac
  done
  local linux_status=0 windows_status=0
  "$cli_linux" "${linux_args[@]}" >"$scratch/linux.out" 2>"$scratch/linux.err" || linux_status=$?
  if [ -f "$scratch/saved.QMT" ]; then mv "$scratch/saved.QMT" "$scratch/linux-saved.QMT"; fi
  "$wine" "$cli_windows" "${windows_args[@]}" >"$scratch/windows.out" 2>"$scratch/windows.err" ||
    windows_status=$?
  local problems=()
  [ "$linux_status" = "$expected" ] || problems+=("Linux exit status $linux_status, not $expected")
  [ "$windows_status" = "$expected" ] || problems+=("Windows exit status $windows_status, not $expected")
  for stream in out err; do
    if ! diff <(alike "$scratch/linux.$stream") <(alike "$scratch/windows.$stream") \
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

# --- paths beyond ASCII: Greek and Japanese folders, a file name outside the ANSI code page --------
# Each system works in its own folder; what each made there must bear the same names (seen from
# Linux, in UTF-8) and, but for the times and the port, the same bytes.
greek=Ανεμιστήρες
japanese=設定
qmt=Lüfter-Ω.QMT
for system in linux windows; do
  mkdir -p "$scratch/own-$system/$greek/$japanese"
  cp "$scratch/golden.QMT" "$scratch/own-$system/$greek/$qmt"
done
own_alike() {  # FILE: alike, the log's local times too
  alike "$1" | sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}/TIME/g'
}
own_files_alike() {  # NAME FILE...: the files each system made, by their names below its folder
  local name=$1 problems=()
  shift
  if ! diff <(cd "$scratch/own-linux" && find . | sort) <(cd "$scratch/own-windows" && find . | sort) \
       >"$scratch/diff.own"; then
    problems+=("the folders' names differ:"$'\n'"$(cat "$scratch/diff.own")")
  fi
  for file in "$@"; do
    if [ ! -s "$scratch/own-windows/$file" ]; then
      problems+=("$file was not made on Windows")
    elif ! diff <(own_alike "$scratch/own-linux/$file") <(own_alike "$scratch/own-windows/$file") \
         >"$scratch/diff.own"; then
      problems+=("$file differs:"$'\n'"$(cat "$scratch/diff.own")")
    fi
  done
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "test-windows: ok: $name"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: $name"
    printf '  %s\n' "${problems[@]}"
  fi
}
check "read --save into a Greek and a Japanese folder, as $qmt" 0 "" \
  @PORT@ read --save "@OWN@/$greek/$japanese/$qmt"
if cmp -s "$scratch/own-linux/$greek/$japanese/$qmt" "$scratch/own-windows/$greek/$japanese/$qmt"; then
  passed=$((passed + 1))
  echo "test-windows: ok: $qmt saved on Windows is Linux's byte for byte"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: $qmt saved on Windows differs from Linux's, or is missing"
fi
check "write $qmt with --log and --results in the Greek folder" 0 "" \
  --log "@OWN@/$greek/通信-Ω.log" --results "@OWN@/$greek/結果-Ω.csv" @PORT@ write "@OWN@/$greek/$qmt"
own_files_alike "the log and the results beside $qmt, alike on both systems" \
  "$greek/通信-Ω.log" "$greek/結果-Ω.csv"
check "$qmt in a Greek folder that is not there" 2 "" @PORT@ verify "@OWN@/Νέος/$qmt"
# On a console, what names those paths reads as it does on Linux (Wine's console on a terminal
# of script's own; its cursor movements taken out, and its line breaks at 80 columns).
if command -v script >/dev/null 2>&1; then
  missing=$(windows_path "$scratch/own-windows/Νέος/$qmt")
  SHELL=/bin/bash script -qec "$(printf '%q ' "$wine" "$cli_windows" --journal none --port COM219 verify "$missing")" \
    /dev/null \
    >"$scratch/console.out" 2>&1 || true
  shown=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$scratch/console.out" | tr -d '\r\n')
  if [[ "$shown" == *"own-windows\\Νέος\\$qmt:"*"own-windows\\Νέος\""* ]]; then
    passed=$((passed + 1))
    echo "test-windows: ok: a console shows the Greek folder and $qmt as they are"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: the console showed: $shown"
  fi
else
  echo "test-windows: SKIPPED the console run: script (bsdutils) is not installed"
fi

# A unit behind a serial server on the network, reached through Winsock as through Linux's sockets.
if [ -n "$ser2net" ]; then
  check "read through a raw serial server (socket://)" 0 "" @NET-socket@ read
  check "write with proof through an RFC 2217 server (rfc2217://)" 0 "" @NET-rfc2217@ write @FILE@
  check "verify through an RFC 2217 server" 0 same @NET-rfc2217@ verify @FILE@
  check "a serial server that is not there" 3 same --port socket://127.0.0.1:1 firmware
else
  echo "test-windows: SKIPPED the runs through a serial server: ser2net is not installed" \
       "(scripts/setup.sh installs it)"
fi

# --- the journal: each system's own file in the scratch folder -----------------------------------
# (Only with SQLite in the Windows build, and the station only with cpp-httplib too.)
journal_runs() {
  check "write, journaled" 0 "" @JOURNAL@ @PORT@ write @FILE@
  check "history of the journal" 0 same @JOURNAL@ history
  check "history --check of the journal" 0 same @JOURNAL@ history --check
  check "history as CSV" 0 same @JOURNAL@ history --csv
  check "recipe release" 0 same @JOURNAL@ recipe release @FILE@ --name fan-a --revision 1 --by Anna
  check "recipe approve by its releaser: refused" 2 same @JOURNAL@ recipe approve fan-a@1 --by anna
  check "recipe approve" 0 same @JOURNAL@ recipe approve fan-a@1 --by Ben
  check "recipe list" 0 same @JOURNAL@ recipe list
  check "recipe show" 0 same @JOURNAL@ recipe show fan-a@1
  check "a journal in the Greek folder" 0 same --journal "@OWN@/$greek/日誌.sqlite3" @PORT@ read
  check "that journal's history" 0 same --journal "@OWN@/$greek/日誌.sqlite3" history --check
  own_files_alike "the journal in the Greek folder bears its name on both systems"

  # Two fancfg-cli.exe runs writing one journal at once take turns (SQLite's locks on Windows):
  # each unit's backup and write are there, chained.
  local shared="$scratch/shared-journal.sqlite3" runs=() statuses=0
  for com in com7 com8; do
    start_sim
    ln -sfn "$device" "$WINEPREFIX/dosdevices/$com"
    "$wine" "$cli_windows" --journal "$(windows_path "$shared")" --port "${com^^}" write \
      "$(windows_path "$scratch/golden.QMT")" >"$scratch/$com.out" 2>&1 &
    runs+=($!)
  done
  for run in "${runs[@]}"; do wait "$run" || statuses=$((statuses + 1)); done
  "$wine" "$cli_windows" --journal "$(windows_path "$shared")" history --check \
    >"$scratch/windows.out" 2>&1 || statuses=$((statuses + 1))
  if [ "$statuses" = 0 ] && grep -q ": 4 entries, none changed or removed" "$scratch/windows.out"; then
    passed=$((passed + 1))
    echo "test-windows: ok: two runs under Wine writing one journal at once lose nothing"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: two runs under Wine writing one journal at once"
    cat "$scratch/com7.out" "$scratch/com8.out" "$scratch/windows.out"
  fi

  # A PostgreSQL journal is refused from Windows, with the cause and the fix.
  status=0
  "$wine" "$cli_windows" --journal postgresql://line@db.invalid/fancfg history \
    >"$scratch/windows.out" 2>"$scratch/windows.err" || status=$?
  if [ "$status" = 2 ] && grep -q "PostgreSQL journal cannot be reached from Windows yet" "$scratch/windows.err" &&
     grep -q "give a SQLite journal file" "$scratch/windows.err" &&
     grep -q "run fancfg-cli on Linux" "$scratch/windows.err"; then
    passed=$((passed + 1))
    echo "test-windows: ok: a PostgreSQL journal is refused from Windows with its cause and fix"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: a PostgreSQL journal from Windows: exit status $status"
    cat "$scratch/windows.out" "$scratch/windows.err"
  fi
}

# --- the station: one unit through the page on each system ---------------------------------------
station_runs() {
  # Each system's station writes a unit of its own with the recipe its journal holds (released and
  # approved above); the label is POSTed as the operator's page does, with its per-run token. The
  # station stops on Ctrl+C (SIGINT: Wine hands it to the console's handler). What the station said,
  # the unit's tile and its journal entry are compared between the systems.
  station_page() {  # FILE: waits (with a deadline) for the station to say its page's address
    for _ in $(seq 600); do
      page=$(sed -n 's|.*the page is at \(http://127\.0\.0\.1:[0-9]*/\).*|\1|p' "$1" | head -n 1)
      if [ -n "$page" ]; then return 0; fi
      if ! kill -0 "$station" 2>/dev/null; then return 1; fi
      sleep 0.1
    done
    return 1
  }
  run_station() {  # SYSTEM (linux or windows): output in $scratch/station-SYSTEM.*
    local system=$1 out="$scratch/station-$1" status=0
    start_sim
    local tool port
    if [ "$system" = linux ]; then
      linux_device=$device
      port=$device
      # The fixture's port lock goes into the scratch folder too.
      tool=(env "TMPDIR=$scratch" "$cli_linux" --journal "$linux_journal")
    else
      ln -sfn "$device" "$WINEPREFIX/dosdevices/com6"
      port=COM6
      tool=("$wine" "$cli_windows" --journal "$(windows_path "$windows_journal")")
    fi
    "${tool[@]}" station fan-a@1 --port "$port" --http 127.0.0.1:0 --operator Ana --work-order WO-9 \
      >"$out.out" 2>"$out.err" &
    station=$!
    if ! station_page "$out.out"; then
      echo "test-windows: the $system station did not start: $(cat "$out.out" "$out.err")" >&2
      kill "$station" 2>/dev/null || true
      return 1
    fi
    python3 "$root/tests/windows/station_unit.py" "$page" 0 SN-1 >"$out.tile" 2>>"$out.err" ||
      echo "(no tile)" >>"$out.tile"
    kill -INT "$station"
    wait "$station" || status=$?
    echo "exit status $status" >>"$out.out"
    "${tool[@]}" history --work-order WO-9 --label SN-1 --csv \
      >"$out.history" 2>>"$out.err" || true
  }
  station_problems=()
  run_station linux || station_problems+=("the Linux station did not run")
  run_station windows || station_problems+=("the Windows station did not run")
  for part in out err tile history; do
    if ! diff <(alike "$scratch/station-linux.$part") <(alike "$scratch/station-windows.$part") \
         >"$scratch/diff.$part"; then
      station_problems+=("the stations' $part differs:"$'\n'"$(cat "$scratch/diff.$part")")
    fi
  done
  grep -q '"phase": "pass"' "$scratch/station-windows.tile" ||
    station_problems+=("the Windows station's unit did not pass: $(cat "$scratch/station-windows.tile")")
  grep -q "^exit status 0$" "$scratch/station-windows.out" ||
    station_problems+=("the Windows station did not end cleanly: $(tail -n 1 "$scratch/station-windows.out")")
  grep -q ",fan-a,1,SN-1,Ana,WO-9,1,ok,66104baea9bf," "$scratch/station-windows.history" ||
    station_problems+=("the Windows journal lacks the unit's entry: $(cat "$scratch/station-windows.history")")
  if [ ${#station_problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "test-windows: ok: a unit written by the station under Wine, as on Linux, and journaled"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: the station under Wine"
    printf '  %s\n' "${station_problems[@]}"
  fi
  check "history --check after the stations" 0 same @JOURNAL@ history --check
}

changed_journal_runs() {
  # An entry changed behind the program's back (with the sqlite3 tool) is found and named.
  for journal in "$linux_journal" "$windows_journal"; do
    sqlite3 "$journal" "UPDATE entries SET station = 'elsewhere' WHERE id = 2"
  done
  check "history --check of a changed journal" 6 same @JOURNAL@ history --check
  if grep -q ": entry 2 was changed" "$scratch/windows.out"; then
    passed=$((passed + 1))
    echo "test-windows: ok: the changed entry is named on Windows"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: history --check on Windows does not name entry 2: $(cat "$scratch/windows.out")"
  fi
}

if [ -n "$sqlite" ]; then
  journal_runs
  if [ -n "$httplib" ]; then
    station_runs
  else
    echo "test-windows: SKIPPED the station runs: this fancfg-cli.exe has no station"
  fi
  changed_journal_runs
else
  echo "test-windows: SKIPPED the journal and station runs: this fancfg-cli.exe keeps no journal"
fi

# A COM port that does not exist: the same status; the explanation is the system's own.
status=0
"$wine" "$cli_windows" --journal none --port COM219 firmware >"$scratch/windows.out" 2>"$scratch/windows.err" ||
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
# ...and that a serial server on the network is reached there too.
if grep -q "socket://HOST:PORT (the bytes" "$scratch/windows.out" &&
   grep -q "rfc2217://HOST:PORT (RFC 2217" "$scratch/windows.out"; then
  passed=$((passed + 1))
  echo "test-windows: ok: --help on Windows names the network ports"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: --help on Windows does not name socket:// and rfc2217://"
fi

# Nor into the prefix's LOCALAPPDATA, the default journal's place on Windows; a station's port
# lock is gone with the station.
local_data=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local')
leftovers=$(find "$WINEPREFIX/drive_c/users" -mindepth 4 -maxdepth 5 -path '*/AppData/Local/*' \
  \( -name fancfg -o -name 'fancfg-station-*' \))
if [ -n "$local_data" ] && [ -z "$leftovers" ]; then
  passed=$((passed + 1))
  echo "test-windows: ok: no run wrote into the Wine prefix's LOCALAPPDATA"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: runs wrote into the Wine prefix's LOCALAPPDATA: ${leftovers:-(none found)}"
fi

# --- the installer, as an IT department runs it: silently in, checked, run, silently out -------
installer_ok() {
  passed=$((passed + 1))
  echo "test-windows: ok: the installer: $*"
}
installer_failed() {
  failed=$((failed + 1))
  echo "test-windows: FAILED: the installer: $*"
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/fancfg-setup-$version.exe"
install_dir='C:\Program Files\Morvane\fancfg'
installed="$setup_prefix/drive_c/Program Files/Morvane/fancfg"
start_menu="$setup_prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Morvane Fan Configuration Utility.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\fancfg'
# The programs as the installer took them (packaging/windows/CMakeLists.txt strips a copy).
programs="$build/packaging/windows/programs"
if [ -z "$makensis" ]; then
  echo "test-windows: SKIPPED the installer: makensis (nsis) is not installed; scripts/setup.sh installs it"
elif ! wait "$setup_boot"; then
  installer_failed "its Wine prefix did not boot: $(cat "$build/installer-wineboot.log")"
else
  status=0
  in_setup_prefix "$wine" "$setup" /S >"$scratch/setup.out" 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    installer_ok "fancfg-setup-$version.exe ($(($(stat -c %s "$setup") / 1024)) KB) installs with /S"
  else
    installer_failed "fancfg-setup-$version.exe /S: exit status $status: $(cat "$scratch/setup.out")"
  fi

  # The files, each as the build made it; the README with Windows line ends.
  files=(fancfg-cli.exe README.txt uninstall.exe)
  if [ -f "$programs/fancfg.exe" ]; then files+=(fancfg.exe); fi
  problems=()
  for file in "${files[@]}"; do
    [ -f "$installed/$file" ] || problems+=("$file is missing")
  done
  for file in fancfg-cli.exe fancfg.exe; do
    if [ -f "$programs/$file" ] && ! cmp -s "$programs/$file" "$installed/$file"; then
      problems+=("$file is not the one built")
    fi
  done
  if ! grep -q $'\r$' "$installed/README.txt" 2>/dev/null ||
     ! tr -d '\r' <"$installed/README.txt" | cmp -s - "$root/README.md"; then
    problems+=("README.txt is not README.md with CR LF line ends")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    installer_ok "$install_dir holds ${files[*]}"
  else
    installer_failed "$install_dir: $(IFS=';'; echo "${problems[*]}")"
  fi

  # The Start-menu entry starts the panel or, without it, fancfg-cli's help in a command prompt.
  if [ -f "$programs/fancfg.exe" ]; then
    wanted=("$install_dir\\fancfg.exe")
  else
    wanted=('C:\windows\system32\cmd.exe' '/K fancfg-cli.exe --help')
  fi
  link_strings=$(strings -a -el "$shortcut" 2>/dev/null || true)
  problems=()
  for text in "${wanted[@]}" "$install_dir"; do
    # A string of the link may follow its length, which strings(1) can read as a letter of it:
    # a string that ends with the text names it.
    text="$text" awk 'BEGIN { text = tolower(ENVIRON["text"]) }
      { line = tolower($0); if (substr(line, length(line) - length(text) + 1) == text) found = 1 }
      END { exit !found }' <<<"$link_strings" || problems+=("it does not name $text")
  done
  if [ ! -f "$shortcut" ]; then
    installer_failed "no Start-menu entry \"Morvane Fan Configuration Utility\""
  elif [ ${#problems[@]} -eq 0 ]; then
    installer_ok "the Start-menu entry starts ${wanted[*]} in $install_dir"
  else
    installer_failed "the Start-menu entry: $(IFS=';'; echo "${problems[*]}") (it holds: $(tr '\n' ';' <<<"$link_strings"))"
  fi

  # Add/Remove Programs' entry.
  entry=$(in_setup_prefix "$wine" reg query "$uninstall_key" 2>&1 | tr -d '\r' || true)
  value() { sed -n "s/^    $1    REG_[A-Z_]*    //p" <<<"$entry"; }
  problems=()
  for pair in "DisplayName=Morvane Fan Configuration Utility" "DisplayVersion=$version" \
              "Publisher=Morvane" "InstallLocation=$install_dir" \
              "UninstallString=\"$install_dir\\uninstall.exe\"" \
              "QuietUninstallString=\"$install_dir\\uninstall.exe\" /S"; do
    name=${pair%%=*}
    [ "$(value "$name")" = "${pair#*=}" ] || problems+=("$name is \"$(value "$name")\", not \"${pair#*=}\"")
  done
  size=$(value EstimatedSize)
  cli_kb=$(($(stat -c %s "$programs/fancfg-cli.exe") / 1024))
  if [[ ! "$size" =~ ^0x[0-9a-f]+$ ]] || [ $((size)) -lt "$cli_kb" ]; then
    problems+=("EstimatedSize is \"$size\", not the KB of what was installed (at least $cli_kb)")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    installer_ok "the uninstall entry names the product, $version, Morvane, the folder," \
                 "its uninstallers and $((size)) KB"
  else
    installer_failed "the uninstall entry: $(IFS=';'; echo "${problems[*]}")"
    echo "$entry"
  fi

  said=$(in_setup_prefix "$wine" "$install_dir\\fancfg-cli.exe" --version 2>&1 | tr -d '\r' || true)
  if [ "$said" = "fancfg-cli V$version" ]; then
    installer_ok "the installed fancfg-cli.exe says its version, $version"
  else
    installer_failed "the installed fancfg-cli.exe --version said \"$said\""
  fi

  # The uninstaller hands its work to a copy of itself in the temporary folder and returns at once:
  # what it removes is waited for.
  status=0
  in_setup_prefix "$wine" "$install_dir\\uninstall.exe" /S >"$scratch/uninstall.out" 2>&1 || status=$?
  gone() {
    [ ! -e "$installed" ] && [ ! -e "$(dirname "$installed")" ] && [ ! -e "$shortcut" ] &&
      ! in_setup_prefix "$wine" reg query "$uninstall_key" >/dev/null 2>&1
  }
  deadline=$((SECONDS + 60))
  until gone || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
  problems=()
  [ "$status" = 0 ] || problems+=("exit status $status: $(cat "$scratch/uninstall.out")")
  [ ! -e "$installed" ] || problems+=("left $(ls -A "$installed" | tr '\n' ' ')in $install_dir")
  [ ! -e "$(dirname "$installed")" ] || problems+=("left the Morvane folder")
  [ ! -e "$shortcut" ] || problems+=("left the Start-menu entry")
  ! in_setup_prefix "$wine" reg query "$uninstall_key" >/dev/null 2>&1 ||
    problems+=("left the uninstall entry")
  # What Wine starts on its own (the menu builder) has ended once the prefix's server has.
  WINEPREFIX="$setup_prefix" timeout 60 "$wineserver" -w || problems+=("the prefix's programs did not end")
  mirrored=$(find "$setup_prefix/xdg-data" "$setup_prefix/xdg-config" -name '*Morvane*' 2>/dev/null || true)
  [ -z "$mirrored" ] || problems+=("Wine mirrored the Start-menu entry into the desktop's menus: $mirrored")
  if [ ${#problems[@]} -eq 0 ]; then
    installer_ok "uninstall.exe /S removes the files, the Start-menu entry and the uninstall entry"
  else
    installer_failed "uninstall.exe /S: $(IFS=';'; echo "${problems[*]}")"
  fi
fi

# --- fancfg.exe's panel against the simulated controller ---------------------------------------
# The panel in this process as fancfg.exe makes it (tests/app_win32/), on COM8, which Wine maps to
# a controller of its own; what the controller heard is its log, which the test reads.
panel_e2e="$build/bin/app_win32_end_to_end_tests.exe"
if [ -z "${DISPLAY:-}" ]; then
  echo "test-windows: fancfg.exe's panel end to end skipped: no X display"
elif [ -x "$panel_e2e" ]; then
  heard="$scratch/panel-sim.log"
  "$sim" >"$scratch/panel-sim.out" 2>"$heard" &
  sims+=($!)
  device=
  for _ in $(seq 100); do
    device=$(head -n 1 "$scratch/panel-sim.out" 2>/dev/null || true)
    if [ -n "$device" ]; then break; fi
    sleep 0.05
  done
  ln -sfn "$device" "$WINEPREFIX/dosdevices/com8"
  if [ -n "$device" ] && FANCFG_E2E_PORT=COM8 FANCFG_E2E_SIM_LOG="$(windows_path "$heard")" \
      FANCFG_E2E_SCRATCH="$(windows_path "$scratch")" \
      "$wine" "$panel_e2e" >"$scratch/panel-e2e.out" 2>&1; then
    passed=$((passed + 1))
    echo "test-windows: ok: fancfg.exe's panel end to end against the simulated controller on COM8"
  else
    failed=$((failed + 1))
    echo "test-windows: FAILED: fancfg.exe's panel end to end on COM8 (device '$device'):"
    cat "$scratch/panel-e2e.out"
  fi
  rm -f "$WINEPREFIX/dosdevices/com8"

  # What fancfg.exe says before any window: its help and version where its output is redirected,
  # and a journal it cannot keep refused at once, with its status.
  panel_said() {
    local name=$1 expected_status=$2 pattern=$3 status=0
    shift 3
    "$wine" "$build/bin/fancfg.exe" "$@" >"$scratch/panel-said.out" 2>&1 || status=$?
    if [ "$status" = "$expected_status" ] && tr -d '\r' <"$scratch/panel-said.out" | grep -q -- "$pattern"; then
      passed=$((passed + 1))
      echo "test-windows: ok: fancfg.exe $name"
    else
      failed=$((failed + 1))
      echo "test-windows: FAILED: fancfg.exe $name: status $status, said: $(cat "$scratch/panel-said.out")"
    fi
  }
  panel_said "--help lists its options" 0 '^  --journal PATH|none' --help
  panel_said "--version names the version" 0 "^fancfg V" --version
  panel_said "refuses an unknown option" 2 "unknown option '--simulate'" --simulate
  panel_said "refuses a PostgreSQL journal at start" 2 "PostgreSQL journal cannot be reached" \
    --journal postgresql://fancfg@127.0.0.1/fancfg
fi

# (Wine keeps its menu entries there too: only fancfg's own folder counts.)
if [ ! -e "$XDG_DATA_HOME/fancfg" ]; then
  passed=$((passed + 1))
  echo "test-windows: ok: no run wrote a journal or a spool into XDG_DATA_HOME"
else
  failed=$((failed + 1))
  echo "test-windows: FAILED: runs wrote into $XDG_DATA_HOME/fancfg: $(ls -A "$XDG_DATA_HOME/fancfg")"
fi

echo "test-windows: fancfg-cli.exe and fancfg.exe's panel against the simulated controller and the installer: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
