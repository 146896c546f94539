#!/bin/sh
# The README's dependency lists say what tools/deps.sh installs: for every
# make target whose recipe runs tools/deps.sh TARGET, the README has one
# bullet "- `make target` needs `pkg`, ..." naming exactly the packages of
# `tools/deps.sh --list TARGET`, and it has no such bullet for any other.
#   readme_deps.sh
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=""

# make target -> deps.sh target, from the Makefile's recipes.
awk '/^[a-z0-9_-]+:/ { t = $1; sub(/:.*/, "", t) }
     /^\t.*tools\/deps\.sh / { sub(/.*tools\/deps\.sh /, ""); print t, $1 }' \
  "$src/Makefile" > "$work/targets"
[ -s "$work/targets" ] || { echo "readme_deps.sh: no make target runs tools/deps.sh" >&2; exit 1; }

# Each README bullet that starts "- `make X` needs", joined onto one line:
# X, then every package written in backquotes after "needs".
awk '
  function flush() { if (b != "") print b; b = "" }
  /^- `make [a-z0-9_-]+` needs/ { flush(); b = $0; next }
  b != "" && (/^- / || /^$/) { flush(); next }
  b != "" { b = b " " $0 }
  END { flush() }
' "$src/README.md" |
awk '{
  t = $0; sub(/^- `make /, "", t); sub(/`.*/, "", t)
  rest = $0; sub(/^[^`]*`[^`]*` needs/, "", rest)
  line = t
  while (match(rest, /`[^`]+`/)) {
    line = line " " substr(rest, RSTART + 1, RLENGTH - 2)
    rest = substr(rest, RSTART + RLENGTH)
  }
  print line
}' > "$work/readme"

while read -r make_target deps_target; do
  "$src/tools/deps.sh" --list "$deps_target" | sort -u > "$work/want"
  grep "^$make_target " "$work/readme" | tr ' ' '\n' | sed 1d | sort -u > "$work/got" || true
  if [ "$(grep -c "^$make_target " "$work/readme")" -ne 1 ]; then
    echo "readme_deps.sh: README.md needs one bullet for make $make_target" >&2
    fail=yes
  elif ! cmp -s "$work/want" "$work/got"; then
    echo "readme_deps.sh: make $make_target - README.md lists (<) against tools/deps.sh $deps_target (>):" >&2
    diff "$work/got" "$work/want" | grep '^[<>]' >&2 || true
    fail=yes
  fi
done < "$work/targets"

while read -r make_target rest; do
  grep -q "^$make_target " "$work/targets" || {
    echo "readme_deps.sh: README.md lists packages for make $make_target, which runs no tools/deps.sh" >&2
    fail=yes
  }
done < "$work/readme"

[ -z "$fail" ] || exit 1
echo "readme_deps.sh: README.md lists what tools/deps.sh installs for:" $(cut -d' ' -f1 "$work/targets")
