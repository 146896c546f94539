#!/bin/sh
# callgrind_counts.sh - the instruction counts of make bench: one kovane_get
# and one kovane_set in a table of 1,000 keys, counted by valgrind's
# callgrind on build/callgrind_probe (see bench/callgrind_probe.cpp). Each
# figure is (instructions collected in M calls - those collected with no
# call at all) / M, so the filling of the table is not counted, only what
# the calls themselves run, malloc and free included.
#   bench/callgrind_counts.sh [BUILD]
set -eu
build=$(cd "${1:-build}" && pwd)
probe="$build/callgrind_probe"
m=20000
[ -x "$probe" ] || { echo "callgrind_counts: $probe is not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "callgrind_counts: valgrind is missing" >&2; exit 1; }

collected() { # function shape op calls -> instructions collected
  valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect="$1" "$probe" "$2" "$3" "$4" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : //p'
}

echo
echo "C level: instructions per call in a table of 1,000 keys (callgrind, $m calls)"
printf "%-8s %9s %9s %9s %13s\n" keys get_hit get_miss set_new set_existing
for shape in decimal words; do
  line=$(printf "%-8s" $shape)
  for op in get_hit get_miss set_new set_existing; do
    case $op in get_*) fn=kovane_get ;; *) fn=kovane_set ;; esac
    with=$(collected $fn $shape $op $m)
    without=$(collected $fn $shape $op 0)
    line="$line $(awk -v a="$with" -v b="$without" -v m=$m -v w=$(printf %s $op | wc -c) \
      'BEGIN { printf "%*.1f", (w > 9 ? w : 9), (a - b) / m }')"
  done
  echo "$line"
done
echo "set_new: a key not present, dropped again after each set (the drop is not counted);"
echo "set_existing: a present key given a new value of the same length."
