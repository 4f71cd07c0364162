#!/usr/bin/env bash
# Brings Debian's source of cpp-httplib into DIR for the Windows build and prints the folder that
# holds its httplib.h. Debian's libcpp-httplib-dev gives Linux a header of declarations only (the
# implementation is in its shared library); the upstream header in the source package holds
# both, and builds with MinGW. apt-get fetches it with a list of Debian's source archive of its
# own, so the machine's apt set-up is left as it is; Debian's patches are applied.
set -euo pipefail
dir=${1:?usage: fetch-httplib-source.sh DIR}
found=$(find "$dir" -maxdepth 2 -name httplib.h -print -quit 2>/dev/null || true)
if [ -n "$found" ]; then
  dirname "$found"
  exit 0
fi
mkdir -p "$dir/apt/lists/partial" "$dir/download"
version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev 2>/dev/null || true)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
printf 'deb-src http://deb.debian.org/debian %s main\ndeb-src http://deb.debian.org/debian-security %s-security main\n' \
  "$codename" "$codename" >"$dir/apt/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$dir/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
             -o "Dir::State::Lists=$dir/apt/lists" -q)
apt-get "${apt_options[@]}" update >&2
(cd "$dir/download" && apt-get "${apt_options[@]}" source --download-only \
  "cpp-httplib${version:+=$version}" >&2)
dpkg-source -x "$dir"/download/cpp-httplib_*.dsc "$dir/source" >&2
dirname "$(find "$dir/source" -maxdepth 1 -name httplib.h -print -quit)"
