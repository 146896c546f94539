#!/bin/sh
# Every program of the documentation that registers kovane with RxFuncAdd
# and tests the result (README.md, the Windows and OS/2 zips' READMEs, the
# kovane(3) man page as rendered) runs to its end with the library, and
# ends at once when the library cannot be loaded: it then says its one
# line and exits with a status other than 0. Without the exit Regina would
# run every unknown function as a shell command and end with 0. The
# library is made impossible to find by naming another one in the
# RxFuncAdd call.
#   first_programs.sh SOURCE_DIR LIBRARY_DIR
# With KOVANE_RUN_REXX set, that command runs the programs instead, in a
# Regina built by hand (tests/support/run_rexx.sh).
set -eu
. "$(dirname "$0")/../support/run_rexx.sh"
src=$(cd "$1" && pwd)
libdir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/doc_programs.sh" "$src" "$work/programs"

failed=0
count=0
for program in $(grep -l "RxFuncAdd('ArrLoadFuncs', 'kovane', '[A-Za-z]*') \\\\= 0 then" "$work"/programs/*.rexx); do
  name=$(basename "$program" .rexx)
  count=$((count + 1))
  cp "$program" "$work/with.rexx"
  if ! (cd "$work" && run_rexx "$libdir" ./with.rexx) > "$work/with.out" 2>&1; then
    echo "first_programs.sh: $name fails with the library:" >&2
    cat "$work/with.out" >&2
    failed=1
  fi
  sed "s/RxFuncAdd('ArrLoadFuncs', 'kovane',/RxFuncAdd('ArrLoadFuncs', 'no_such_kovane',/" \
    "$program" > "$work/without.rexx"
  status=0
  (cd "$work" && run_rexx "$libdir" ./without.rexx) > "$work/without.out" 2>&1 || status=$?
  if [ "$status" -eq 0 ] || [ "$(wc -l < "$work/without.out")" -ne 1 ]; then
    echo "first_programs.sh: $name goes on without the library (status $status):" >&2
    cat "$work/without.out" >&2
    failed=1
  fi
done
[ "$count" -ge 3 ] || { echo "first_programs.sh: only $count programs register kovane" >&2; exit 1; }
[ "$failed" -eq 0 ] && echo "first_programs.sh: $count programs end at once without the library"
exit $failed
