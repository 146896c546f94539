#!/bin/sh
# Every walk in the documentation's programs (README.md,
# docs/reference.md, the Windows and OS/2 zips' READMEs, the kovane(3) man
# page as rendered) and in examples/ starts with a restart
# (tests/docs/walks.awk), as the README's habits ask.
#   walks.sh SOURCE_DIR
set -eu
src=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/doc_programs.sh" "$src" "$work"
awk -f "$here/walks.awk" "$work"/*.rexx "$src"/examples/*.rexx
echo "walks.sh: every walk of the documentation and the examples starts with a restart"
