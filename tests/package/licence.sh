#!/bin/sh
# kovane's licence is the MIT licence: LICENSE holds its text, the README
# and the kovane(3) man page name it, and debian/copyright gives the same
# text under Debian's name for it, Expat.
#   licence.sh
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "licence.sh: $*" >&2; exit 1; }
# The words of a licence text from "Permission is hereby granted" on, one
# a line, whatever the line breaks and the leading blanks and dots of a
# Debian copyright paragraph.
words() { sed -n '/Permission is hereby granted/,$p' "$1" | sed 's/^ \.$//' | tr -s ' \n' '\n\n' | grep -v '^$'; }

[ "$(head -n 1 "$src/LICENSE")" = "MIT License" ] || fail "LICENSE does not start with 'MIT License'"
grep -q '^Copyright (c) [0-9]\{4\} ' "$src/LICENSE" || fail "LICENSE has no copyright line"
grep -q 'MIT licence' "$src/README.md" || fail "README.md does not name the MIT licence"
grep -q 'MIT licence' "$src/docs/kovane.3" || fail "docs/kovane.3 does not name the MIT licence"
grep -q '^License: Expat$' "$src/debian/copyright" || fail "debian/copyright does not say Expat"
! grep -qi 'unstated' "$src/debian/copyright" || fail "debian/copyright still calls the licence unstated"
[ "$(words "$src/debian/copyright")" = "$(words "$src/LICENSE")" ] ||
  fail "debian/copyright's licence text is not that of LICENSE"
echo "licence.sh: MIT in LICENSE, README.md and kovane(3); Expat in debian/copyright"
