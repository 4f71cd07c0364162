#!/usr/bin/env bash
# Installs what building and testing fancfg needs on Debian 12. Safe to run again:
# packages already present are skipped, so a set-up machine starts at once.
#   --clang   also clang and its sanitizer runtimes: the fuzz targets and the clang sanitizer build
#   --stress  also stress-ng, the CPU load of scripts/stress-suite.sh
#   --valgrind  also valgrind: fancfg-bench-startup --instructions and bench/compare-instructions.sh
#               count with it
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev fonts-dejavu-core
  libudev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  help2man librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream man-db bsdextrautils
  libcli11-dev nlohmann-json3-dev
  libsqlite3-dev libpq-dev postgresql-15 sqlite3
  nettle-dev
  libcpp-httplib-dev
  chromium chromium-driver python3-selenium
  g++-mingw-w64-x86-64-posix mingw-w64 googletest wine64
  tcl
  ser2net
  nsis
  icoutils netpbm fonts-wine xvfb
)
for option in "$@"; do
  case $option in
    --clang) packages+=(clang libclang-rt-14-dev) ;;
    --stress) packages+=(stress-ng) ;;
    --valgrind) packages+=(valgrind) ;;
    *) echo "setup: unknown option $option (--clang, --stress, --valgrind)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if [ "${CI:-}" = "true" ]; then
  # A throw-away machine needs no index of its manual pages (the tests read pages with man -l),
  # and rebuilding it after the install is one of the slowest steps of a fresh set-up.
  echo "man-db man-db/auto-update boolean false" | "${as_root[@]}" debconf-set-selections
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
