#!/bin/sh
# make demo: counts the words of real English text with a kovane array and
# with plain stems, in one run, and prints both times and their ratio.
# First the licence texts every Debian system has (a small vocabulary),
# then the same text with 20,000 dictionary words added (a large one, as an
# index or a word list has), where Regina's stems slow down. Run in
# Debian's regina, and also in the Regina that KOVANE_REGINA names, when it
# is set (tools/reginas.sh); each run names the Regina it ran in.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat /usr/share/common-licenses/* > "$work/licences.txt"
{ cat "$work/licences.txt"
  grep -v "'" /usr/share/dict/words | awk 'NR % 4 == 0' | head -n 20000
} > "$work/large-vocabulary.txt"

elapsed() { sed -n 's/^elapsed: \([0-9.]*\) s$/\1/p' "$1"; }

cd "$here/examples"
"$here/tools/reginas.sh" "$build" | while IFS='|' read -r rexx libs version; do
  version=${version%% *}
  for text in licences large-vocabulary; do
    echo "== $text, $version: kovane array"
    LD_LIBRARY_PATH=$libs "$rexx" ./wordfreq.rexx "$work/$text.txt" 10 | tee "$work/array.out"
    echo "== $text, $version: plain stems"
    LD_LIBRARY_PATH=$libs "$rexx" ./wordfreq_stem.rexx "$work/$text.txt" 10 > "$work/stem.out"
    grep -E '^(words|elapsed)' "$work/stem.out"
    # Only the timing line may differ.
    grep -v '^elapsed' "$work/array.out" > "$work/a"
    grep -v '^elapsed' "$work/stem.out" > "$work/s"
    diff "$work/a" "$work/s" >/dev/null || { echo "demo: counts differ" >&2; exit 1; }
    a=$(elapsed "$work/array.out"); s=$(elapsed "$work/stem.out")
    awk -v a="$a" -v s="$s" -v t="$text" -v v="$version" 'BEGIN {
      printf "== %s, %s: array %.3f s, stems %.3f s, stems/array %.1fx\n\n", t, v, a, s, (a > 0 ? s / a : 0) }'
  done
done
echo "Measured here with the 20,000 words: Regina 3.6 (Debian's) 4.3 s with stems"
echo "against 0.18 s with the array, 23 times; Regina 3.9.5 (the current release,"
echo "what Windows users install) 0.16 s either way. From some 10,000 words on its"
echo "stems fall behind too: 100,000 take 38 times an array's time to set (make bench)."
