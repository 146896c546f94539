#!/bin/sh
# stems_by_version.sh - stems against arrays in each Regina at hand, side
# by side: Debian's regina and, when KOVANE_REGINA names one built by hand
# (bin/regina and lib/, as the real-interpreter tests take it), that one
# too. Each one's figures are those of bench/rexx_bench.rexx for sets and
# gets of numbers, numbered names, row,col pairs, a mix of shapes,
# six-letter words and dictionary words at 1,000, 10,000 and 100,000 keys,
# every stem timed in its first fill (rexx_bench.rexx gives each round a
# stem of its own). Prints stem time / array time by version, and each
# way's microseconds per operation; figures in BUILD/bench. Debian's regina
# has already done that very work in run_rexx_bench.sh when make bench gets
# here (the same program, keys, budget and cap, sets and gets first, on
# the same build of the library), so its rows are taken from there, where
# run_rexx_bench.sh's stamp says they are of this cap and interpreter and
# they are newer than the library: the stems a cap stops, 20 s each, are
# not filled twice. A (shape, N) whose four rows are not there is run here.
#   bench/stems_by_version.sh [BUILD]
# KOVANE_BENCH_CAP (seconds, default 20) caps each stem round, as in
# run_rexx_bench.sh; a capped stem is marked *, its ratio a lower bound.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$build/bench/versions"
cap=${KOVANE_BENCH_CAP:-20}
LC_ALL=C
export LC_ALL
mkdir -p "$out"

interpreters=$("$here/../tools/reginas.sh" "$build")
[ -n "${KOVANE_REGINA:-}" ] ||
  echo "stems_by_version: KOVANE_REGINA is not set, so only Debian's regina is measured"

shapes="decimal named pairs mixed words dict"
sizes="1000 10000 100000"
dict=/usr/share/dict/words
[ -r "$dict" ] || { echo "stems_by_version: $dict is missing (Debian's wamerican)" >&2; exit 1; }
for shape in $shapes; do
  for n in $sizes; do
    awk -v shape=$shape -v n=$n -f "$here/keys.awk" "$dict" > "$out/$shape-$n.txt"
  done
done

cd "$here"
# The figures of one interpreter, named after its path.
csv_of() { echo "$out/$(echo "$1" | tr / _).csv"; }

# run_rexx_bench.sh's figures, when they are of this interpreter, this
# cap and the library as built now: its stamp names the first two.
rexx_csv=$build/bench/rexx_bench.csv
earlier=
if [ -r "$build/bench/rexx_bench.stamp" ] && [ "$rexx_csv" -nt "$build/libkovane.so" ]; then
  earlier=$(cat "$build/bench/rexx_bench.stamp")
fi
# The array's and the stem's set and get_hit rows of one (shape, N) in the
# earlier figures, or nothing unless all four are there.
earlier_rows() { # shape n
  awk -F, -v s="$1" -v n="$2" '$1 == s && $2 == n && ($3 == "set" || $3 == "get_hit") &&
    ($4 == "array" || $4 == "stem") { rows[++c] = $0 }
    END { if (c == 4) for (i = 1; i <= c; ++i) print rows[i] }' "$rexx_csv"
}

printf '%s\n' "$interpreters" | while IFS='|' read -r rexx libs version; do
  csv=$(csv_of "$rexx")
  echo "shape,n,op,way,us_per_op,keys,capped" > "$csv"
  reuse=
  [ "$earlier" = "$cap $rexx $libs" ] && reuse=1
  for shape in $shapes; do
    for n in $sizes; do
      if [ -n "$reuse" ] && rows=$(earlier_rows $shape $n) && [ -n "$rows" ]; then
        printf '%s\n' "$rows" >> "$csv"
        echo "$shape $n: taken from run_rexx_bench.sh's run"
        continue
      fi
      LD_LIBRARY_PATH=$libs "$rexx" ./rexx_bench.rexx "$out/$shape-$n.txt" $n $shape \
        "$csv" "$cap" 1 "set get_hit"
    done
  done
done

printf '%s\n' "$interpreters" | while IFS='|' read -r rexx libs version; do
  awk -F, -v version="$version" -v cap="$cap" '
    NR == 1 { next }
    { us[$1, $2, $3, $4] = $5; capped[$1, $2, $3, $4] = $7
      if (!(($1, $2) in seen)) { seen[$1, $2] = 1; order[++rows] = $1 SUBSEP $2 } }
    END {
      printf "\nStems against arrays in %s (stem time / array time, microseconds per op)\n", version
      printf "  %-8s %7s %22s %22s\n", "keys", "N", "set", "get_hit"
      for (r = 1; r <= rows; ++r) {
        split(order[r], k, SUBSEP)
        printf "  %-8s %7d", k[1], k[2]
        for (o = 1; o <= 2; ++o) {
          op = o == 1 ? "set" : "get_hit"
          s = us[k[1], k[2], op, "stem"]; a = us[k[1], k[2], op, "array"]
          printf " %7.3g%s (%5.2f / %5.2f)", (a > 0 ? s / a : 0),
                 capped[k[1], k[2], op, "stem"] ? "*" : " ", s, a
        }
        printf "\n"
      }
      printf "  *: the stem round was stopped after %s s, so the stem is slower still\n", cap
    }' "$(csv_of "$rexx")"
done
