#!/bin/sh
# Runs every example of docs/reference.md in Regina and compares what it
# prints with the Output block that follows it, so the reference cannot
# drift from the library. Each example gets the two loading lines first.
#   run_examples.sh REFERENCE.md LIBRARY_DIR
# With KOVANE_RUN_REXX set, that command runs the programs instead, in a
# Regina built by hand (tests/support/run_rexx.sh).
set -eu
. "$(dirname "$0")/../support/run_rexx.sh"
doc=$1
libdir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Split the document: example N goes to N.rexx, its output to N.want.
awk -v dir="$work" '
  /^```rexx$/ { n++; file = dir "/" n ".rexx"; copying = 1; next }
  /^\*\*Output\*\*$/ { want = 1; next }
  /^```$/ && want == 1 && !copying { file = dir "/" n ".want"; copying = 1; want = 2; next }
  /^```$/ && copying { copying = 0; if (want == 2) want = 0; next }
  copying { print > file }
' "$doc"

failed=0
count=0
for example in "$work"/*.rexx; do
  n=$(basename "$example" .rexx)
  count=$((count + 1))
  {
    echo "call RxFuncAdd 'ArrLoadFuncs', 'kovane', 'arrloadfuncs'"
    echo "call ArrLoadFuncs"
    cat "$example"
  } > "$work/run$n.rexx"
  if [ ! -f "$work/$n.want" ]; then
    echo "example $n has no Output block" >&2
    failed=1
    continue
  fi
  (cd "$work" && run_rexx "$libdir" "./run$n.rexx") > "$work/$n.got" 2>&1 || true
  if ! diff -u "$work/$n.want" "$work/$n.got" > "$work/$n.diff"; then
    echo "example $n of $(basename "$doc") differs:" >&2
    sed -n '1,3p' "$example" | sed 's/^/    /' >&2
    cat "$work/$n.diff" >&2
    failed=1
  fi
done
[ "$count" -gt 0 ] || { echo "no examples found in $doc" >&2; exit 1; }
[ "$failed" -eq 0 ] && echo "all examples of $(basename "$doc") print what it says"
exit $failed
