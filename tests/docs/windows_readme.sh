#!/bin/sh
# The REXX program of the Windows zips' README (docs/windows.txt, the
# indented block under "Using it from REXX") runs in Regina against the
# library as it stands, and says what the comments on its say lines show,
# in order; the Windows test dist_example plays the same program against
# each zip's DLL.
#   windows_readme.sh WINDOWS.txt LIBRARY_DIR
# With KOVANE_RUN_REXX set, that command runs the programs instead, in a
# Regina built by hand (tests/support/run_rexx.sh).
set -eu
. "$(dirname "$0")/../support/run_rexx.sh"
doc=$1
libdir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk '/^Using it from REXX$/ { on = 1; next }
     on && /^[^ -]/ { exit }
     on && /^    / { print substr($0, 5) }' "$doc" > "$work/readme.rexx"
[ -s "$work/readme.rexx" ] || { echo "windows_readme.sh: no program in $doc" >&2; exit 1; }
sed -n "s|^.*say .*/\* \(.*\) \*/\$|\1|p" "$work/readme.rexx" > "$work/want"
[ -s "$work/want" ] || { echo "windows_readme.sh: no say line shows its output" >&2; exit 1; }
(cd "$work" && run_rexx "$libdir" ./readme.rexx) > "$work/got" 2>&1 || true
if ! diff -u "$work/want" "$work/got" >&2; then
  echo "windows_readme.sh: the program of $doc says otherwise than its comments" >&2
  exit 1
fi
echo "windows_readme.sh: the README's program says:"; cat "$work/got"
