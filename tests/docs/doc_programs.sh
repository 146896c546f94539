#!/bin/sh
# Writes every REXX program of the documentation into OUTDIR, one file
# each, as a reader sees it: README.md's and docs/reference.md's ```rexx
# blocks (readme-N.rexx, reference-N.rexx), the programs of the Windows
# and the OS/2 zips' READMEs (windows.rexx, os2.rexx), and each display
# block of the kovane(3) man page but the C ones, as groff renders it
# (man-N.rexx). Used by the documentation tests; prints nothing.
#   doc_programs.sh SOURCE_DIR OUTDIR
set -eu
src=$1
out=$2
mkdir -p "$out"

for doc in README.md docs/reference.md; do
  name=$(basename "$doc" .md | tr A-Z a-z)
  awk -v out="$out/$name" '
    /^```rexx$/ { n++; file = out "-" n ".rexx"; on = 1; next }
    /^```$/ && on { on = 0; next }
    on { print > file }' "$src/$doc"
done

for zip in windows os2; do
  awk '/^Using it from REXX$/ { on = 1; next }
       on && /^[^ -]/ { exit }
       on && /^    / { print substr($0, 5) }' "$src/docs/$zip.txt" > "$out/$zip.rexx"
done

# Each display block alone, under the page's own header, rendered as plain
# text; the lines after the section heading, less the page footer, with
# the indent of the section taken off.
man_block() { # n: block n of the page into man-n.rexx
  awk -v n="$1" '
    NR == 1 || /^\.TH / || /^\.nh/ { if (/^\.TH / || /^\.nh/) print; next }
    /^\.nf/ { ++at; if (at == n) { print ".SH SAMPLE"; print } ; on = at == n; next }
    /^\.fi/ && on { print; on = 0; next }
    on { print }' "$src/docs/kovane.3" |
    groff -man -Tutf8 -P-cbou 2>/dev/null |
    awk '/^SAMPLE$/ { on = 1; next } on { print }' |
    sed -e '$d' -e 's/^       //' |
    awk '{ line[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print line[i] }' \
    > "$out/man-$1.rexx"
}
blocks=$(grep -c '^\.nf' "$src/docs/kovane.3")
i=1
while [ "$i" -le "$blocks" ]; do
  man_block "$i"
  # C and shell lines are no REXX.
  if grep -q 'RXSTRING\|#include' "$out/man-$i.rexx"; then rm "$out/man-$i.rexx"; fi
  i=$((i + 1))
done
