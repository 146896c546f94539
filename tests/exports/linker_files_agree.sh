#!/bin/sh
# The checked-in linker files are exactly what the export table makes.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/tools/gen_exports.sh" "$tmp"
status=0
for f in kovane.map kovane.def kovane_win64.def kovane_os2.def kovane_os2.lnk; do
  diff -u "$here/exports/$f" "$tmp/$f" || { echo "exports/$f drifted from exports.txt" >&2; status=1; }
done
exit $status
