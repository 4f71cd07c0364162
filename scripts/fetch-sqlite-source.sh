#!/usr/bin/env bash
# Brings Debian's source of SQLite into DIR for the Windows build, makes its amalgamation (the
# one sqlite3.c and its sqlite3.h) with Debian's tcl, and prints the folder that holds them.
# The source package ships the tree, not the amalgamation: SQLite's own build makes it, with a
# few tools of its own built by the machine's C compiler and tclsh. The source is the one of the
# installed libsqlite3-dev (scripts/debian-source.sh), Debian's patches applied. A second run
# finds the amalgamation made and fetches nothing.
set -euo pipefail
dir=${1:?usage: fetch-sqlite-source.sh DIR}
made=$dir/amalgamation
if [ -f "$made/sqlite3.c" ] && [ -f "$made/sqlite3.h" ]; then
  echo "$made"
  exit 0
fi
for tool in tclsh cc make; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "fetch-sqlite-source: $tool is missing: scripts/setup.sh installs it" >&2
    exit 1
  fi
done
"$(dirname "$0")/debian-source.sh" "$dir" sqlite3 libsqlite3-dev
work=$dir/amalgamation.build
rm -rf "$work" "$made.partial"
mkdir -p "$work" "$made.partial"
# Only the amalgamation is made: no Tcl extension, no shell.
(cd "$work" && "$dir/source/configure" --disable-tcl --disable-readline >&2 &&
  make sqlite3.c >&2)
cp "$work/sqlite3.c" "$work/sqlite3.h" "$made.partial/"
mv "$made.partial" "$made"
rm -rf "$work"
echo "$made"
