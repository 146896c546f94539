#!/bin/sh
# The Windows DLL needs nothing beyond Regina's DLL, the C runtime,
# KERNEL32 and, for the system's random source alone, ADVAPI32 (libgcc and
# libstdc++ are linked in), and it takes from regina.dll exactly the
# functions of exports/regina_imports.def, by their plain names.
#   dll_imports.sh OBJDUMP DLL
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
objdump=$1 dll=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$objdump" -p "$dll" > "$tmp/dump"
status=0

sed -n 's/^[[:space:]]*DLL Name: //p' "$tmp/dump" | tr 'A-Z' 'a-z' | sort \
  > "$tmp/dlls"
printf '%s\n' advapi32.dll kernel32.dll msvcrt.dll regina.dll > "$tmp/want_dlls"
if ! diff -u "$tmp/want_dlls" "$tmp/dlls" >&2; then
  echo "the DLL imports from other modules than regina.dll, msvcrt.dll, KERNEL32.dll, ADVAPI32.dll" >&2
  status=1
fi

# From ADVAPI32, RtlGenRandom only (exported as SystemFunction036).
sed -n '/DLL Name: [Aa][Dd][Vv][Aa][Pp][Ii]32.dll/,/^[[:space:]]*$/p' "$tmp/dump" \
  | awk 'NF == 3 && $2 ~ /^[0-9]+$/ {print $3}' > "$tmp/advapi32"
if [ "$(cat "$tmp/advapi32")" != SystemFunction036 ]; then
  echo "functions imported from ADVAPI32.dll are not SystemFunction036 alone:" >&2
  cat "$tmp/advapi32" >&2
  status=1
fi

# The import list of one module ends at the first blank line.
sed -n '/DLL Name: regina.dll/,/^[[:space:]]*$/p' "$tmp/dump" \
  | awk 'NF == 3 && $2 ~ /^[0-9]+$/ {print $3}' | sort > "$tmp/regina"
sed -n 's/^[[:space:]]*\(Rexx[A-Za-z]*\)@[0-9]*[[:space:]]*$/\1/p' \
  "$here/exports/regina_imports.def" | sort > "$tmp/want_regina"
if ! diff -u "$tmp/want_regina" "$tmp/regina" >&2; then
  echo "functions imported from regina.dll differ from exports/regina_imports.def" >&2
  status=1
fi

[ $status -eq 0 ] && { echo "imports:"; cat "$tmp/dlls"; echo "from regina.dll:"; cat "$tmp/regina"; }
exit $status
