#!/bin/sh
# Every ```c block of README.md compiles without a warning as C and as
# C++ against the public header: its #include lines at the top, the rest
# as the body of a function (a block is a fragment of a program, so only
# the warnings that wrapping it makes, of variables set and not used, are
# let pass).
#   c_snippets.sh SOURCE_DIR CC CXX REXXSAA_INCLUDE_DIR
set -eu
src=$(cd "$1" && pwd)
cc=$2 cxx=$3 rexxsaa=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v out="$work/snippet" '
  /^```c$/ { n++; on = 1; next }
  /^```$/ && on { on = 0; next }
  on && /^#include/ { print > (out n ".head"); next }
  on { print > (out n ".body") }' "$src/README.md"
count=0
status=0
for body in "$work"/snippet*.body; do
  [ -f "$body" ] || continue
  n=$(basename "$body" .body)
  count=$((count + 1))
  { cat "$work/$n.head" 2>/dev/null
    echo "int main(void)"
    echo "{"
    cat "$body"
    echo "    return 0;"
    echo "}"; } > "$work/$n.c"
  cp "$work/$n.c" "$work/$n.cpp"
  flags="-Wall -Wextra -Werror -Wno-unused-variable -Wno-unused-but-set-variable -fsyntax-only -I$src/store -I$rexxsaa"
  if ! "$cc" $flags "$work/$n.c" || ! "$cxx" $flags -Wwrite-strings "$work/$n.cpp"; then
    echo "c_snippets.sh: block $count of README.md does not compile cleanly:" >&2
    cat -n "$work/$n.c" >&2
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "c_snippets.sh: no C block in README.md" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "c_snippets.sh: $count C block(s) of README.md compile cleanly as C and C++"
exit $status
