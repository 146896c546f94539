#!/bin/sh
# The Windows DLL's export directory, as objdump -p prints it, names the
# file "kovane.dll" and holds exactly the 19 names of exports/exports.txt at
# their ordinals: no other name, and no address at any other ordinal (so
# 14 to 100 lead nowhere).
#   dll_exports.sh OBJDUMP DLL
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
objdump=$1 dll=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$objdump" -p "$dll" > "$tmp/dump"
# Only the export part: from its heading to the next part's heading.
awk '/^The Export Tables/ {on = 1; print; next}
     on && /^(The |There |PE File|Private )/ {exit}
     on {print}' "$tmp/dump" > "$tmp/exports"
if [ ! -s "$tmp/exports" ]; then
  echo "no export table in $dll" >&2; exit 1
fi
sed -n '/^Export Address Table/,$p' "$tmp/exports"

status=0
name=$(awk '$1 == "Name" {print $3; exit}' "$tmp/exports")
if [ "$name" != "kovane.dll" ]; then
  echo "export directory names '$name', not kovane.dll" >&2; status=1
fi

base=$(awk '$1 == "Ordinal" && $2 == "Base" {print $3; exit}' "$tmp/exports")
case $base in
  ''|*[!0-9]*) echo "no ordinal base in the export directory" >&2; exit 1 ;;
esac

grep -v '^#' "$here/exports/exports.txt" | awk 'NF {print $1, $2}' | sort -n \
  > "$tmp/want"

# Name pointer table lines read "[ index] name"; the index is the ordinal
# less the base.
sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' "$tmp/exports" \
  | sed -n 's/^[[:space:]]*\[ *\([0-9][0-9]*\)\] \([^[:space:]]*\)$/\1 \2/p' \
  | awk -v base="$base" '{print $1 + base, $2}' | sort -n > "$tmp/named"
if ! diff -u "$tmp/want" "$tmp/named" >&2; then
  echo "exported names and ordinals differ from exports/exports.txt" >&2
  status=1
fi

# Address table lines read "[index] +base[ordinal] RVA ..."; objdump lists
# only slots that hold an address.
sed -n 's/^[[:space:]]*\[ *[0-9][0-9]*\] +base\[ *\([0-9][0-9]*\)\].*/\1/p' \
  "$tmp/exports" | sort -n > "$tmp/slots"
awk '{print $1}' "$tmp/want" > "$tmp/want_slots"
if ! diff -u "$tmp/want_slots" "$tmp/slots" >&2; then
  echo "ordinals holding an address differ from exports/exports.txt" >&2
  status=1
fi

[ $status -eq 0 ] && echo "kovane.dll exports the 19 names at their ordinals, nothing else"
exit $status
