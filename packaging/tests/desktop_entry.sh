#!/usr/bin/env bash
# The unpacked desktop entry is valid, starts a program the package installs and names the
# package's icon.
# Usage: desktop_entry.sh ROOT APP_ID
set -euo pipefail
root=$1 id=$2
entry=$root/usr/share/applications/$id.desktop
status=0

desktop-file-validate "$entry" || status=1
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=${exec_line%% *}
if [ ! -x "$root/usr/bin/$program" ]; then
  echo "Exec=$exec_line starts $program, which the package does not install in /usr/bin" >&2
  status=1
fi
icon=$(sed -n 's/^Icon=//p' "$entry")
if [ ! -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]; then
  echo "Icon=$icon is not among the package's icons" >&2
  status=1
fi
exit $status
