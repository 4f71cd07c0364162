#!/usr/bin/env bash
# Fails when lintian reports an error on the package; warnings and notes are shown.
# Lintian warns when it runs as root (as CI does), so there it runs as the unprivileged user
# "nobody" on a copy of the package that user can read.
set -euo pipefail
deb=$1
args=(--fail-on error --display-info --tag-display-limit 0)

if [ "$(id -u)" -ne 0 ]; then
  exec lintian "${args[@]}" "$deb"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
install -m 644 "$deb" "$scratch/"
cd "$scratch"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
  env HOME="$scratch" TMPDIR="$scratch" lintian "${args[@]}" "$scratch/$(basename "$deb")"
