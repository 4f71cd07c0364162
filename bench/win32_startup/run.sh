#!/usr/bin/env bash
# fancfg.exe's start-up to its first paint under Wine, beside a bare message box's, on an Xvfb
# of its own. Run after scripts/test-windows.sh has built the Windows tree and booted its prefix.
#   bench/win32_startup/run.sh [RUNS]   (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FANCFG_WINDOWS_BUILD_DIR:-$root/build-win}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 300); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$scratch/display")"
windows() { local path=$1; echo "Z:${path//\//\\}"; }
"$wine" "$build/bin/fancfg-startup-probe.exe" "${1:-20}" \
  "$(windows "$build/bin/fancfg-bare-message-box.exe")" "$(windows "$build/bin/fancfg.exe")"
