#!/bin/sh
# The OS/2 DLL as its file says, read with Open Watcom's wdump: module
# KOVANE, a library initialised and ended for each process, its data
# object not shared; exactly the names and ordinals of exports.txt
# exported (ordinals 14 to 100 lead to nothing); and imports from REXX
# (ordinal 2), REXXAPI (ordinals 18 and 19), DOSCALLS, and NLS, which Open
# Watcom's C runtime calls, alone, every one by ordinal: a REXX module need
# not spell an entry's name as the toolkit's header does.
#   lx_exports.sh WDUMP KOVANE_DLL EXPORTS_TXT
set -eu
wdump=$1 dll=$2 table=$3
fail() { echo "lx_exports.sh: $*" >&2; status=1; }
status=0
dump=$("$wdump" -q -f "$dll")
section() { # the lines of one table of the dump, up to the next title
  printf '%s\n' "$dump" | awk -v t="$1" '
    index($0, t) { on = 1; getline; next }
    on && /^ +[A-Z][A-Za-z -]+Table *$/ { exit }
    on { print }'
}

want=$(grep -v '^#' "$table" | grep -v '^[[:space:]]*$' | awk '{ print $1, $2 }' | sort -n)
names=$( { section "Resident Names Table"; section "Nonresident Names Table"; } |
  sed -n 's/^ordinal \([0-9A-F]*\): \(.*\)$/\1 \2/p' |
  while read -r ord name; do [ "$ord" = 0000 ] || echo "$((0x$ord)) $name"; done | sort -n)
[ "$names" = "$want" ] || fail "exported names and ordinals are
$names
instead of
$want"
entries=$(section "Entry Point Table" | sed -n 's/^ordinal = \([0-9A-F]*\) .*EXPORTED$/\1/p' |
  while read -r ord; do echo $((0x$ord)); done | sort -n)
[ "$entries" = "$(printf '%s\n' "$want" | cut -d' ' -f1)" ] ||
  fail "the entry table exports ordinals $(echo $entries) instead of those of exports.txt"
section "Resident Names Table" | grep -qx "ordinal 0000: KOVANE" || fail "module name is not KOVANE"
printf '%s\n' "$dump" | grep -q "^Module Flags = LIBRARY | INITINSTANCE | TERMINSTANCE" ||
  fail "not a library initialised and ended for each process"
auto=$(printf '%s\n' "$dump" | sed -n 's/^object # for automatic data object *= 0*\([0-9A-F]*\)H$/\1/p')
printf '%s\n' "$dump" | grep -A6 "^object  *$auto:" | grep "flags =" | grep -q SHARED &&
  fail "the data object is shared between processes"

modules=$(section "Import Module Name Table" | grep -v '^$' | tr '\n' ' ')
[ "$modules" = "REXX REXXAPI DOSCALLS NLS " ] || fail "imports from modules $modules"
procs=$(section "Import Procedure Name Table" | grep -v '^$' | tr '\n' ' ')
[ -z "$procs" ] || fail "imports by name: $procs"
ordinals() { # the ordinals imported from module number $1 of the table
  printf '%s\n' "$dump" | sed -n "s/.*mod ord # *= $1 *import ord # *= \([0-9A-F]*\)\$/\1/p" |
    while read -r ord; do echo $((0x$ord)); done | sort -nu | tr '\n' ' '
}
rexx=$(ordinals 01) rexxapi=$(ordinals 02)
[ "$rexx" = "2 " ] || fail "imports from REXX ordinals $rexx instead of 2"
[ "$rexxapi" = "18 19 " ] || fail "imports from REXXAPI ordinals $rexxapi instead of 18 19"

if [ $status = 0 ]; then
  echo "KOVANE exports:"; printf '%s\n' "$names" | sed 's/^/  /'
  echo "imports from: $modules(REXX ordinal $rexx; REXXAPI ordinals $rexxapi; none by name)"
fi
exit $status
