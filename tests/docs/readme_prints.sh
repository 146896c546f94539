#!/bin/sh
# Every program of README.md whose ```rexx block is followed by the words
# "prints `...`" prints just that when run as it stands: the quoted text
# (which may run over lines, joined by blanks) against what it prints.
#   readme_prints.sh SOURCE_DIR LIBRARY_DIR
# With KOVANE_RUN_REXX set, that command runs the programs instead, in a
# Regina built by hand (tests/support/run_rexx.sh).
set -eu
. "$(dirname "$0")/../support/run_rexx.sh"
src=$(cd "$1" && pwd)
libdir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v dir="$work" '
  /^ *```rexx$/ { n++; file = dir "/" n ".rexx"; on = 1; after = 0; next }
  /^ *```$/ && on { on = 0; after = 1; next }
  on { sub(/^  /, ""); print > file; next }
  after && /prints `/ { want = $0; sub(/.*prints `/, "", want); taking = 1; after = 0 }
  after && NF { after = 0 }
  taking {
    line = want != "" ? want : $0
    want = ""
    sub(/^ +/, "", line)
    if (index(line, "`")) {
      text = text (text == "" ? "" : " ") substr(line, 1, index(line, "`") - 1)
      print text > (dir "/" n ".want")
      text = ""; taking = 0
    } else {
      text = text (text == "" ? "" : " ") line
    }
  }' "$src/README.md"
count=0
status=0
for want in "$work"/*.want; do
  [ -f "$want" ] || continue
  n=$(basename "$want" .want)
  count=$((count + 1))
  cp "$work/$n.rexx" "$work/run.rexx"
  (cd "$work" && run_rexx "$libdir" ./run.rexx) > "$work/$n.got" 2>&1 || true
  if ! diff -u "$want" "$work/$n.got" >&2; then
    echo "readme_prints.sh: README program $n does not print what the README says" >&2
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "readme_prints.sh: no program of README.md says what it prints" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "readme_prints.sh: $count README program(s) print what the README says"
exit $status
