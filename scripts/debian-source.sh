#!/usr/bin/env bash
# Brings one of Debian's source packages into DIR/source, its patches applied:
#   scripts/debian-source.sh DIR PACKAGE [INSTALLED]
# INSTALLED names an installed binary package whose version is the one fetched (the source the
# machine's own build of it came from); without it, the archive's newest. apt-get fetches it with
# a list of this script's own: the machine's own package archives, their binary entries turned
# into source entries, so the machine's apt set-up is left as it is. Nothing is fetched when
# DIR/source is there already.
set -euo pipefail
dir=${1:?usage: debian-source.sh DIR PACKAGE [INSTALLED]}
package=${2:?usage: debian-source.sh DIR PACKAGE [INSTALLED]}
installed=${3:-}
if [ -d "$dir/source" ]; then
  exit 0
fi
mkdir -p "$dir/apt/lists/partial" "$dir/apt/sources.list.d" "$dir/download"
version=
if [ -n "$installed" ]; then
  version=$(dpkg-query -W -f='${Version}' "$installed" 2>/dev/null || true)
fi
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
  "$package${version:+=$version}" >&2)
# Extracted beside, then moved in whole: a run stopped half-way leaves no source that looks done.
rm -rf "$dir/source.partial"
dpkg-source -x "$dir"/download/"${package}"_*.dsc "$dir/source.partial" >&2
mv "$dir/source.partial" "$dir/source"
