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
mkdir -p "$dir/apt/lists/partial" "$dir/apt/sources.list.d" "$dir/download"
version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev 2>/dev/null || true)
# The source archives are the machine's own package archives: its apt sources with their binary
# entries turned into source entries, in a list of this script's own.
: >"$dir/apt/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$dir/apt/sources.list"
fi
for list in /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$dir/apt/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$dir/apt/sources.list.d/$(basename "$sources")"
done
apt_options=(-o "Dir::Etc::SourceList=$dir/apt/sources.list"
             -o "Dir::Etc::SourceParts=$dir/apt/sources.list.d"
             -o "Dir::State::Lists=$dir/apt/lists" -q)
apt-get "${apt_options[@]}" update >&2
(cd "$dir/download" && apt-get "${apt_options[@]}" source --download-only \
  "cpp-httplib${version:+=$version}" >&2)
dpkg-source -x "$dir"/download/cpp-httplib_*.dsc "$dir/source" >&2
dirname "$(find "$dir/source" -maxdepth 1 -name httplib.h -print -quit)"
