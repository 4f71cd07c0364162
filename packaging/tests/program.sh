#!/usr/bin/env bash
# Checks one installed program as the unpacked package holds it: --version names the project's
# version, --help works, its manual page renders with man -l, and every option --help lists
# appears in that page.
# Usage: program.sh ROOT PROGRAM VERSION
set -euo pipefail
root=$1 program=$2 version=$3
exe=$root/usr/bin/$program
page=$root/usr/share/man/man1/$program.1.gz
status=0
fail() {
  echo "$program: $*" >&2
  status=1
}

[ -x "$exe" ] || { echo "$program: not installed at $exe" >&2; exit 1; }
[ -f "$page" ] || { echo "$program: no manual page at $page" >&2; exit 1; }

version_text=$("$exe" --version) || fail "--version failed"
echo "$version_text"
case "$version_text" in
  *"$version"*) ;;
  *) fail "--version does not name version $version: '$version_text'" ;;
esac

help_text=$("$exe" --help) || fail "--help failed"

# Rendered as a reader sees it, wide enough that no option is broken across lines.
manual=$(LC_ALL=C MANWIDTH=400 man --local-file "$page" 2>&1) || fail "man -l $page failed: $manual"
manual=$(printf '%s\n' "$manual" | col -b)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
  grep -q "^$section" <<<"$manual" || fail "the manual page has no $section section"
done

# Options are the words that start with one or two dashes after a blank, a comma or a bracket.
mapfile -t options < <(grep -oE '(^|[[:space:],[])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help_text" |
  sed -E 's/^[[:space:],[]//' | sort -u)
[ ${#options[@]} -gt 0 ] || fail "--help lists no options"
for option in "${options[@]}"; do
  grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" <<<"$manual" ||
    fail "option $option of --help is missing from the manual page"
done
if [ $status -eq 0 ]; then
  echo "$program: ${#options[@]} options, all in the manual page: ${options[*]}"
fi
exit $status
