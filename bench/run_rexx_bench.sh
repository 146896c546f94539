#!/bin/sh
# run_rexx_bench.sh - the REXX-level benchmark of make bench: kovane arrays
# against plain stems and against the interpreter's call floor, all in the
# regina executable, for decimal keys, six-letter words and dictionary words
# at 1,000, 10,000 and 100,000 keys (and 20,000 six-letter words, set only).
# Then the peak memory per key of an array and of a stem holding the same
# 100,000 dictionary words. Prints one table, writes it as CSV and draws it
# with gnuplot, all under BUILD/bench.
#   bench/run_rexx_bench.sh [BUILD]
# KOVANE_BENCH_CAP (seconds, default 20) caps each stem round.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$build/bench"
csv="$out/rexx_bench.csv"
cap=${KOVANE_BENCH_CAP:-20}
dict=/usr/share/dict/words
LD_LIBRARY_PATH="$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
# Keys are bytes; the dictionary has a few accented words.
LC_ALL=C
export LC_ALL

mkdir -p "$out/keys"
[ -r "$dict" ] || { echo "run_rexx_bench: $dict is missing (Debian's wamerican)" >&2; exit 1; }

keyfile() { # shape n -> path of its key file, made afresh
  f="$out/keys/$1-$2.txt"
  src=/dev/null
  [ "$1" = dict ] && src=$dict
  awk -v shape="$1" -v n="$2" -f "$here/keys.awk" "$src" > "$f"
  echo "$f"
}

echo "shape,n,op,way,us_per_op,keys,capped" > "$csv"
cd "$here"
started=$(date +%s)
for shape in decimal words dict; do
  for n in 1000 10000 100000; do
    regina ./rexx_bench.rexx "$(keyfile $shape $n)" $n $shape "$csv" "$cap"
  done
done
regina ./rexx_bench.rexx "$(keyfile words 20000)" 20000 words "$csv" "$cap" 1 set

# Peak resident set of a process that fills the structure, less that of one
# that reads the same keys and fills nothing.
mem="$out/rexx_mem.csv"
echo "way,keys,peak_kb,bytes_per_key" > "$mem"
memkeys=$(keyfile dict 100000)
peak() { # mode -> "keys peak_kb"
  /usr/bin/time -f "peak %M" -o "$out/time.txt" \
    regina ./rexx_mem.rexx "$memkeys" 100000 "$1" "$cap" > "$out/mem.txt"
  echo "$(sed -n 's/^keys //p' "$out/mem.txt") $(sed -n 's/^peak //p' "$out/time.txt")"
}
set -- $(peak none); base_kb=$2
for way in array stem; do
  set -- $(peak $way)
  awk -v w=$way -v k=$1 -v p=$2 -v b=$base_kb 'BEGIN {
    printf "%s,%d,%d,%.1f\n", w, k, p, (p - b) * 1024 / k }' >> "$mem"
done
finished=$(date +%s)

# The table, from the CSV.
awk -F, -v cap="$cap" -v mem="$mem" '
NR == 1 { next }
{
  key = $1 SUBSEP $2 SUBSEP $3
  if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
  us[key, $4] = $5; keys[key, $4] = $6; capped[key, $4] = $7
}
function cell(k, w) { return us[k, w] }
END {
  print "\nREXX level (regina): microseconds per operation, best round of each way"
  printf "%-8s %7s %-9s %9s %11s %9s %11s %11s\n", "keys", "N", "op",
         "array", "stem", "floor", "array/stem", "array/floor"
  for (r = 1; r <= rows; ++r) {
    k = order[r]; split(k, p, SUBSEP)
    a = cell(k, "array"); s = cell(k, "stem"); f = cell(k, "floor")
    mark = capped[k, "stem"] ? "*" : " "
    if (capped[k, "stem"]) note = 1
    printf "%-8s %7d %-9s %9.3f %10.3f%s %9.3f %11.3g %11.2f%s\n", p[1], p[2], p[3],
           a, s, mark, f, (s > 0 ? a / s : 0), (f > 0 ? a / f : 0),
           capped[k, "stem"] ? "   (stem: " keys[k, "stem"] " keys)" : ""
    if (p[3] == "set") set_ratio[p[1], p[2]] = (a > 0 ? s / a : 0)
    per[p[1], p[2], p[3]] = a
  }
  if (note)
    printf "* capped: the stem round was stopped after %s s; its time per operation\n" \
           "  so far is a lower bound, and its later operations use the keys it got.\n", cap
  print "floor: the same loop calling arrversion with the same arguments (it does no work)."
  print "set: N new keys into an empty array / new tails of a new stem; get_miss: keys never set;"
  print "in: arrin / symbol(\"S.K\"); walk: arrdoover N times / reading the next key from"
  print "the list kept beside the stem (HIT.i): a stem cannot list its own tails."

  print "\nMemory per key, 100,000 dictionary words (peak resident set less a run filling nothing):"
  while ((getline line < mem) > 0) {
    if (line ~ /^way/) continue
    split(line, m, ",")
    printf "  %-5s %8.1f bytes per key (%d keys, peak %d KB)%s\n", m[1], m[4], m[2], m[3],
           m[2] < 100000 ? "  capped: filling stopped after " cap " s" : ""
  }

  print "\nGoals:"
  split("decimal words dict", shapes, " ")
  worst = 0
  for (i = 1; i <= 3; ++i)
    for (n = 1000; n <= 10000; n *= 10)
      for (j = 1; j <= 2; ++j) {
        op = j == 1 ? "set" : "get_hit"
        k = shapes[i] SUBSEP n SUBSEP op
        ratio = cell(k, "floor") > 0 ? cell(k, "array") / cell(k, "floor") : 0
        printf "  %-8s N=%-6d %-8s array/floor %5.2f %s\n", shapes[i], n, op, ratio,
               ratio <= 1.15 ? "(within 1.15)" : "(over 1.15)"
      }
  printf "  filling, stem/array per op: six-letter words N=20000 %.0fx, dictionary N=100000 %.0fx\n",
         set_ratio["words", 20000], set_ratio["dict", 100000]
  for (i = 1; i <= 3; ++i)
    printf "  %-8s N=100000 walk %.3f us per key, get_hit %.3f us\n", shapes[i],
           per[shapes[i], 100000, "walk"], per[shapes[i], 100000, "get_hit"]
  print "  growth from 10,000 to 100,000 keys (array time per op, 100k / 10k):"
  split("set get_hit get_miss in walk", ops, " ")
  for (i = 1; i <= 3; ++i) {
    line = sprintf("    %-8s", shapes[i])
    for (j = 1; j <= 5; ++j) {
      a = per[shapes[i], 10000, ops[j]]; b = per[shapes[i], 100000, ops[j]]
      line = line sprintf(" %s %.1fx", ops[j], a > 0 ? b / a : 0)
    }
    print line
  }
}' "$csv"
echo "run_rexx_bench: $(($finished - $started)) s; figures in $csv and $mem"

# The plot: one series per shape, operation and way, its points in order of N.
sort -t, -k1,1 -k3,3 -k4,4 -k2,2n "$csv" | grep -v '^shape,' > "$out/rexx_bench.sorted.csv"
if command -v gnuplot >/dev/null 2>&1; then
  gnuplot -e "data='$out/rexx_bench.sorted.csv'; output='$out/rexx_bench.png'; cap='$cap'" \
    "$here/rexx_bench.gp"
  echo "run_rexx_bench: plot in $out/rexx_bench.png"
else
  echo "run_rexx_bench: gnuplot is missing (Debian's gnuplot-nox); no plot" >&2
fi
