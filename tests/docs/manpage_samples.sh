#!/bin/sh
# The code samples of the kovane(3) man page, as groff renders the page
# for man (groff -man -Tutf8), are what a REXX programmer would type. The
# page shows inline code in bold: every bold run that holds a quote, a
# parenthesis or an equals sign must be valid REXX (but for the C lines of
# the synopsis), and so must every display block but the C ones
# (tests/docs/doc_programs.sh renders each), whose lines must also stand
# in the page as rendered; and no text is quoted with a backquote, as
# `this', the way in which the empty string rendered as `' and a sample
# could not be told from its quotes. Regina reads a whole program before
# it runs any of it, so a sample after "exit 0" is checked for its syntax
# alone.
#   manpage_samples.sh SOURCE_DIR
set -eu
src=$(cd "$1" && pwd)
page=$src/docs/kovane.3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LC_ALL=C
export LC_ALL

failed=0
# parses FILE LABEL: the sample in FILE is valid REXX.
parses() {
  { echo 'exit 0'; cat "$1"; } > "$work/parse.rexx"
  if ! (cd "$work" && regina ./parse.rexx) > "$work/parse.out" 2>&1 ||
     [ -s "$work/parse.out" ]; then
    echo "manpage_samples.sh: $2 is no valid REXX as rendered:" >&2
    sed 's/^/    /' "$1" >&2
    sed 's/^/    regina: /' "$work/parse.out" >&2
    failed=1
  fi
}

groff -man -Tutf8 -P-cbou "$page" | sed 's/^[ \t]*//' > "$work/page.txt"
# Nothing is quoted the old way, `so', in which the empty string came out
# as `' and no sample could be told from its quotes.
if grep -n '`' "$work/page.txt" >&2; then
  echo "manpage_samples.sh: the rendered page quotes with a backquote (above)" >&2
  failed=1
fi
# Overstruck: a bold character is the character, a backspace and itself.
groff -man -Tutf8 -P-c "$page" | awk '
  function flush() { if (span != "") print span; span = ""; gap = 0 }
  {
    for (i = 1; i <= length($0); ) {
      c = substr($0, i, 1)
      if (substr($0, i + 1, 1) == "\b" && substr($0, i + 2, 1) == c) {
        if (gap) span = span " "
        span = span c; gap = 0; i += 3; continue
      }
      if (substr($0, i + 1, 1) == "\b") { flush(); i += 3; continue }
      if (c == " " && span != "" && !gap) { gap = 1; i++; continue }
      flush(); i++
    }
    flush()
  }' > "$work/bold.txt"

count=0
while IFS= read -r sample; do
  case $sample in
    '#include '* | 'cc '*) continue ;; # the C synopsis
    *[\'\"\(=]*) ;;
    *) continue ;;
  esac
  count=$((count + 1))
  printf '%s\n' "$sample" > "$work/inline.rexx"
  parses "$work/inline.rexx" "the bold sample '$sample'"
done < "$work/bold.txt"
[ "$count" -gt 10 ] || { echo "manpage_samples.sh: only $count bold samples found" >&2; exit 1; }

"$here/doc_programs.sh" "$src" "$work/programs"
blocks=0
for block in "$work"/programs/man-*.rexx; do
  blocks=$((blocks + 1))
  parses "$block" "display block $(basename "$block" .rexx)"
  sed 's/^[ \t]*//' "$block" > "$work/block.txt"
  # The block's lines, one after the other, somewhere in the page.
  if ! awk 'NR == FNR { want[++n] = $0; next }
            { line[++m] = $0 }
            END {
              for (i = 1; i + n - 1 <= m; i++) {
                for (j = 1; j <= n && line[i + j - 1] == want[j]; j++) ;
                if (j > n) exit 0
              }
              exit 1
            }' "$work/block.txt" "$work/page.txt"; then
    echo "manpage_samples.sh: display block $(basename "$block" .rexx) is not in the page as rendered" >&2
    failed=1
  fi
done
[ "$blocks" -gt 3 ] || { echo "manpage_samples.sh: only $blocks display blocks found" >&2; exit 1; }
[ "$failed" -eq 0 ] && echo "manpage_samples.sh: $count bold samples and $blocks display blocks are valid REXX as rendered"
exit $failed
