#!/bin/sh
# run_rexx_bench.sh - the REXX-level benchmark of make bench: kovane arrays
# against plain stems and against the interpreter's call floor, all in the
# regina executable, for decimal keys, six-letter words and dictionary keys
# at 1,000, 10,000, 100,000, 200,000 and 1,000,000 keys (and 20,000
# six-letter words, set only), and sets and gets of named keys, row,col
# pairs and a mix of shapes up to 100,000 keys, with a table of stem time
# over array time by key shape. Past the ~100,000 words of the list,
# dictionary keys are words and two-word compounds (bench/keys.awk). Then
# the peak memory per key of an array and of a stem holding the same
# 100,000 and 1,000,000 dictionary keys (the stem's 1,000,000 left out
# when its 100,000 could not be filled within the cap), and arrtostem and
# arrfromstem beside REXX loops (bench/stem_bench.rexx), arrkeys beside a
# REXX loop of arrdoover (bench/keys_bench.rexx), and the memory of 10,000
# arrays that hold no key. Prints one table,
# the reading times of the key files and the goals, writes the figures as
# CSV and draws them with gnuplot, all under BUILD/bench, with a stamp of
# the cap and interpreter they were made with (stems_by_version.sh takes
# Debian's regina's sets and gets from them).
#   bench/run_rexx_bench.sh [BUILD]
# KOVANE_BENCH_CAP (seconds, default 20) caps each stem round; once a stem
# round of a key shape was capped, the larger sizes of that shape leave the
# stem out. KOVANE_BENCH_SIZES (default "1000 10000 100000 200000
# 1000000") chooses the sizes, in increasing order; memory is measured at
# those of them that are 100,000 or 1,000,000, else at the largest.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$build/bench"
csv="$out/rexx_bench.csv"
cap=${KOVANE_BENCH_CAP:-20}
sizes=${KOVANE_BENCH_SIZES:-1000 10000 100000 200000 1000000}
dict=/usr/share/dict/words
LD_LIBRARY_PATH="$build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
# Keys are bytes; the dictionary has a few accented words.
LC_ALL=C
export LC_ALL

mkdir -p "$out/keys"
[ -r "$dict" ] || { echo "run_rexx_bench: $dict is missing (Debian's wamerican)" >&2; exit 1; }
case "$cap" in ''|*[!0-9]*|0) echo "run_rexx_bench: KOVANE_BENCH_CAP must be a whole number of seconds above 0" >&2; exit 1;; esac
for n in $sizes; do
  case "$n" in ''|*[!0-9]*|0) echo "run_rexx_bench: bad size '$n' in KOVANE_BENCH_SIZES" >&2; exit 1;; esac
done

keyfile() { # shape n -> path of its key file, made afresh
  f="$out/keys/$1-$2.txt"
  src=/dev/null
  [ "$1" = dict ] && src=$dict
  awk -v shape="$1" -v n="$2" -f "$here/keys.awk" "$src" > "$f"
  echo "$f"
}

stem_capped() { # shape n -> whether a stem round of that run was capped
  awk -F, -v s="$1" -v n="$2" '$1 == s && $2 == n && $4 == "stem" && $7 == 1 { c = 1 }
    END { exit !c }' "$csv"
}

echo "shape,n,op,way,us_per_op,keys,capped" > "$csv"
# Which cap and interpreter the figures were made with, for
# stems_by_version.sh, which takes Debian's regina's rows from them; gone
# until the runs are all over.
rm -f "$out/rexx_bench.stamp"
cd "$here"
started=$(date +%s)
for shape in decimal words dict; do
  stemcap=$cap
  for n in $sizes; do
    regina ./rexx_bench.rexx "$(keyfile $shape $n)" $n $shape "$csv" "$stemcap"
    if [ "$stemcap" != 0 ] && stem_capped $shape $n; then stemcap=0; fi
  done
done
regina ./rexx_bench.rexx "$(keyfile words 20000)" 20000 words "$csv" "$cap" 1 set
# Key shapes that decide between an array and a stem: named keys
# (name%07d) and row,col pairs as programs keep them, and a mix of numbers,
# named keys, pairs and words; sets and gets only, up to 100,000 keys.
for shape in named pairs mixed; do
  stemcap=$cap
  for n in $sizes; do
    [ "$n" -le 100000 ] || continue
    regina ./rexx_bench.rexx "$(keyfile $shape $n)" $n $shape "$csv" "$stemcap" 1 "set get_hit"
    if [ "$stemcap" != 0 ] && stem_capped $shape $n; then stemcap=0; fi
  done
done
echo "$cap $(command -v regina) $build" > "$out/rexx_bench.stamp"

# Peak resident set of a process that fills the structure, less that of one
# that reads the same keys and fills nothing.
mem="$out/rexx_mem.csv"
echo "way,n,keys,peak_kb,bytes_per_key,note" > "$mem"
memsizes=
for n in $sizes; do
  case $n in 100000|1000000) memsizes="$memsizes $n";; esac
  last=$n
done
[ -n "$memsizes" ] || memsizes=$last
peak() { # mode n -> "keys peak_kb"
  /usr/bin/time -f "peak %M" -o "$out/time.txt" \
    regina ./rexx_mem.rexx "$memkeys" $2 "$1" "$cap" > "$out/mem.txt"
  echo "$(sed -n 's/^keys //p' "$out/mem.txt") $(sed -n 's/^peak //p' "$out/time.txt")"
}
stemcap=
for n in $memsizes; do
  memkeys=$(keyfile dict $n)
  set -- $(peak none $n); base_kb=$2
  for way in array stem; do
    if [ $way = stem ] && [ -n "$stemcap" ]; then
      echo "stem,$n,0,0,0,skipped: its fill was capped at N=$stemcap" >> "$mem"
      continue
    fi
    set -- $(peak $way $n)
    note=
    if [ "$1" -lt $n ]; then note="capped: filling stopped after $cap s"; stemcap=$n; fi
    awk -v w=$way -v n=$n -v k=$1 -v p=$2 -v b=$base_kb -v note="$note" 'BEGIN {
      printf "%s,%d,%d,%d,%.1f,%s\n", w, n, k, p, (p - b) * 1024 / k, note }' >> "$mem"
  done
done
# Six-letter words too, array only: their entries are the size the
# figure of 96 bytes per key without an index was measured on, while the
# compound dictionary keys past the list's length are longer.
for n in $memsizes; do
  memkeys=$(keyfile words $n)
  set -- $(peak none $n); base_kb=$2
  set -- $(peak array $n)
  awk -v n=$n -v k=$1 -v p=$2 -v b=$base_kb 'BEGIN {
    printf "array-6letter,%d,%d,%d,%.1f,\n", n, k, p, (p - b) * 1024 / k }' >> "$mem"
done
# The fixed cost of an array: 10,000 arrays that hold no key, bare, with a
# default, and walked once (a walk position); the default and the position
# live in a side table, a table of its own.
memkeys=$(keyfile decimal 10000)
set -- $(peak none 10000); base_kb=$2
for way in bare default walked; do
  set -- $(peak $way 10000)
  awk -v w=$way -v k=$1 -v p=$2 -v b=$base_kb 'BEGIN {
    printf "arrays-%s,%d,%d,%d,%.1f,\n", w, k, k, p, (p - b) * 1024 / k }' >> "$mem"
done
finished=$(date +%s)

# The table and the goals, from the CSV.
awk -F, -v cap="$cap" -v mem="$mem" -v sizes="$sizes" '
NR == 1 { next }
$3 == "load" { load[$1, $2] = $5; next }
{
  key = $1 SUBSEP $2 SUBSEP $3
  if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
  us[key, $4] = $5; keys[key, $4] = $6; capped[key, $4] = $7
  ran[key, $4] = 1
}
function cell(k, w) { return us[k, w] }
function ratio(k) { return cell(k, "floor") > 0 ? cell(k, "array") / cell(k, "floor") : 0 }
END {
  print "\nREXX level (regina): microseconds per operation, best round of each way"
  printf "%-8s %7s %-9s %9s %11s %9s %11s %11s\n", "keys", "N", "op",
         "array", "stem", "floor", "array/stem", "array/floor"
  for (r = 1; r <= rows; ++r) {
    k = order[r]; split(k, p, SUBSEP)
    a = cell(k, "array"); s = cell(k, "stem"); f = cell(k, "floor")
    if (!ran[k, "stem"]) {
      skipped = 1
      printf "%-8s %7d %-9s %9.3f %11s %9.3f %11s %11.2f\n", p[1], p[2], p[3],
             a, "-", f, "-", ratio(k)
    } else {
      mark = capped[k, "stem"] ? "*" : " "
      if (capped[k, "stem"]) note = 1
      printf "%-8s %7d %-9s %9.3f %10.3f%s %9.3f %11.3g %11.2f%s\n", p[1], p[2], p[3],
             a, s, mark, f, (s > 0 ? a / s : 0), ratio(k),
             capped[k, "stem"] ? "   (stem: " keys[k, "stem"] " keys)" : ""
    }
    if (p[3] == "set") set_ratio[p[1], p[2]] = (a > 0 && s > 0 ? s / a : 0)
    per[p[1], p[2], p[3]] = a
  }
  if (note)
    printf "* capped: the stem round was stopped after %s s; its time per operation\n" \
           "  so far is a lower bound, and its later operations use the keys it got.\n", cap
  if (skipped)
    print "-: no stem, since a stem round of that key shape was capped at a smaller N."
  print "floor: the same loop calling arrversion with the same arguments (it does no work)."
  print "named: name%07d; pairs: row,col of a square grid; mixed: numbers, named keys,"
  print "pairs and six-letter words in turn."

  print "\nStem or array, by key shape: stem time / array time (below 1 the stem is faster;"
  print "*: the stem round was capped, so the stem is slower still)"
  printf "  %-8s %8s %10s %10s\n", "keys", "N", "set", "get_hit"
  split("decimal named pairs mixed words dict", wshapes, " ")
  nsizes = split(sizes, size, " ")
  for (i = 1; i <= 6; ++i)
    for (j = 1; j <= nsizes; ++j) {
      n = size[j]
      if (n > 100000 || !ran[wshapes[i] SUBSEP n SUBSEP "set", "stem"]) continue
      printf "  %-8s %8d", wshapes[i], n
      for (o = 1; o <= 2; ++o) {
        k = wshapes[i] SUBSEP n SUBSEP (o == 1 ? "set" : "get_hit")
        a = cell(k, "array"); s = cell(k, "stem")
        printf " %9.3g%s", (a > 0 ? s / a : 0), (capped[k, "stem"] ? "*" : " ")
      }
      printf "\n"
    }
  print "set: N new keys into an empty array / new tails of a new stem; get_miss: keys never set;"
  print "in: arrin / symbol(\"S.K\"); in_miss: the same of keys never set; drop: arrdrop /"
  print "DROP of every key in shuffled order; walk: arrdoover N times / reading the next key"
  print "from the list kept beside the stem (HIT.i): a stem cannot list its own tails."

  nsizes = split(sizes, size, " ")
  split("decimal words dict", shapes, " ")
  print "\nReading the key file (linein and parse, in regina), microseconds per key:"
  for (i = 1; i <= 3; ++i) {
    line = sprintf("  %-8s", shapes[i])
    for (j = 1; j <= nsizes; ++j)
      if ((shapes[i], size[j]) in load)
        line = line sprintf("  N=%d %.2f (%.1f s)", size[j], load[shapes[i], size[j]],
                            load[shapes[i], size[j]] * size[j] / 1e6)
    print line
  }

  print "\nMemory per key, dictionary keys and (array-6letter) six-letter words, and"
  print "(arrays-) per array of 10,000 that hold no key: bare, with a default, walked"
  print "(peak resident set less a run filling nothing):"
  while ((getline line < mem) > 0) {
    if (line ~ /^way/) continue
    split(line, m, ",")
    if (m[1] ~ /^arrays-/)
      printf "  %-14s N=%-6d %8.1f bytes per array (peak %d KB)\n", m[1], m[2], m[5], m[4]
    else if (m[6] ~ /^skipped/)
      printf "  %-13s N=%-7d not run (%s)\n", m[1], m[2], m[6]
    else
      printf "  %-13s N=%-7d %8.1f bytes per key (%d keys, peak %d KB)%s%s\n", m[1], m[2],
             m[5], m[3], m[4], m[6] != "" ? "  " m[6] : "",
             m[1] ~ /^array/ && m[2] == 1000000 ? (m[5] <= 150 ? "  ok (goal 150)" : "  OVER (goal 150)") : ""
  }

  print "\nGoals: array time / floor time per call (ok: within the limit, OVER: past it)"
  print "  limits: N <= 10,000: 1.2 for each; N = 200,000 and 1,000,000: 1.6, set 1.8, drop 2.0"
  split("get_hit in in_miss set drop", gops, " ")
  printf "  %-8s %8s", "keys", "N"
  for (j = 1; j <= 5; ++j) printf " %12s", gops[j]
  printf "\n"
  split("1000 10000 200000 1000000", gsize, " ")
  over = 0; cells = 0
  for (i = 1; i <= 3; ++i)
    for (g = 1; g <= 4; ++g) {
      n = gsize[g]
      printf "  %-8s %8d", shapes[i], n
      for (j = 1; j <= 5; ++j) {
        op = gops[j]; k = shapes[i] SUBSEP n SUBSEP op
        limit = n <= 10000 ? 1.2 : op == "set" ? 1.8 : op == "drop" ? 2.0 : 1.6
        if (!ran[k, "array"] || ratio(k) == 0) { printf " %12s", "not run"; continue }
        ++cells
        if (ratio(k) > limit) ++over
        printf " %6.3f %-5s", ratio(k), ratio(k) <= limit ? "ok" : "OVER"
      }
      printf "\n"
    }
  printf "  %d of %d cells within their limits\n", cells - over, cells

  print "\nOther figures:"
  big = size[nsizes]
  printf "  filling, stem/array per op: six-letter words N=20000 %s, dictionary N=100000 %s\n",
         set_ratio["words", 20000] ? sprintf("%.0fx", set_ratio["words", 20000]) : "-",
         set_ratio["dict", 100000] ? sprintf("%.0fx", set_ratio["dict", 100000]) : "-"
  for (i = 1; i <= 3; ++i)
    printf "  %-8s N=%d walk %.3f us per key, get_hit %.3f us\n", shapes[i], big,
           per[shapes[i], big, "walk"], per[shapes[i], big, "get_hit"]
  if (nsizes > 1) {
    printf "  growth from %d to %d keys (array time per op, %d / %d):\n",
           size[1], big, big, size[1]
    split("set get_hit get_miss in in_miss walk drop", ops, " ")
    for (i = 1; i <= 3; ++i) {
      line = sprintf("    %-8s", shapes[i])
      for (j = 1; j <= 7; ++j) {
        a = per[shapes[i], size[1], ops[j]]; b = per[shapes[i], big, ops[j]]
        line = line sprintf(" %s %.1fx", ops[j], a > 0 ? b / a : 0)
      }
      print line
    }
  }
}' "$csv"
echo "run_rexx_bench: $(($finished - $started)) s; figures in $csv and $mem"

# The stem exchange: arrtostem and arrfromstem beside REXX loops doing the
# same work, for numbers with one key in ten of the form a.b.N (a mix that
# made Regina 3.6 rebuild the stem's table on nearly every new tail) and
# for numbers alone.
cd "$here"
printf "\nStem exchange (regina): seconds, best of 5 rounds; ratio = function / REXX loop\n"
printf "  %-8s %7s %9s %9s %7s %9s %9s %7s\n" keys N arrtostem loop ratio arrfromstem loop ratio
stem_over=0
for run in "abn 40000" "abn 100000" "numbers 40000" "numbers 100000"; do
  set -- $(regina ./stem_bench.rexx $run 5)
  awk -v m=$1 -v n=$2 -v t=$3 -v l=$4 -v f=$5 -v fl=$6 'BEGIN {
    printf "  %-8s %7d %9.4f %9.4f %7.2f %9.4f %9.4f %7.2f\n", m, n, t, l, t / l, f, fl, f / fl }'
  if [ "$1 $2" = "abn 40000" ]; then
    abn_ratio=$(awk -v t=$3 -v l=$4 'BEGIN { printf "%.2f", t / l }')
  fi
done
echo "  goal: arrtostem of the a.b.N mix at N=40000 within 3x the loop:" \
  "$abn_ratio $(awk -v r=$abn_ratio 'BEGIN { print (r <= 3 ? "ok" : "OVER") }')"
echo "  numbers alone: arrtostem/loop measured 0.30 to 0.35 here before the a.b.N"
echo "  mix was mended; a ratio well above that means ordinary keys got dearer."
echo "  loop: s.k = arrget(h, k) over a walk / arrset(h, k, s.k) over a list of the tails"

# arrkeys beside the REXX loop a program writes without it: a walk with
# arrdoover into a list stem. The loop gives walk order only.
printf "\narrkeys (regina): seconds, best of 3 rounds; ratio = arrkeys / arrdoover loop\n"
printf "  %-8s %7s %9s %9s %7s %9s %7s %9s %7s\n" keys N loop walk ratio \
  ascending ratio descending ratio
for run in "decimal 10000" "words 10000" "decimal 1000000" "words 1000000"; do
  set -- $run
  set -- $(regina ./keys_bench.rexx "$(keyfile $1 $2)" $2 $1 3)
  awk -v m=$1 -v n=$2 -v l=$3 -v w=$4 -v a=$5 -v d=$6 'BEGIN {
    printf "  %-8s %7d %9.4f %9.4f %7.2f %9.4f %7.2f %9.4f %7.2f\n", m, n, l, w, w / l, a, a / l, d, d / l }'
done
echo "  loop: k = arrdoover(h, 'restart'); do i = 1 while k \== ''; L.i = k; k = arrdoover(h); end"
echo "  walk, ascending, descending: arrkeys(h, 'K.'), with 'A', with 'D'"

# The plot: one series per shape, operation and way, its points in order of N.
sort -t, -k1,1 -k3,3 -k4,4 -k2,2n "$csv" | grep -v '^shape,' > "$out/rexx_bench.sorted.csv"
if command -v gnuplot >/dev/null 2>&1; then
  gnuplot -e "data='$out/rexx_bench.sorted.csv'; output='$out/rexx_bench.png'; cap='$cap'" \
    "$here/rexx_bench.gp"
  echo "run_rexx_bench: plot in $out/rexx_bench.png"
else
  echo "run_rexx_bench: gnuplot is missing (Debian's gnuplot-nox); no plot" >&2
fi
