#!/bin/sh
# The OS/2 zip as a user gets it: one folder kovane-VERSION-os2 holding
# exactly the DLL the other OS/2 tests ran (the same bytes), its import
# library, the header, LICENSE, README.os2, the reference and every
# example with its data. Then the README's program runs under 2ine against
# the unpacked DLL, with the stand-in REXX modules beside it (2ine finds
# DLLs in the current folder only).
#   dist_zip.sh CMAKE TWO_INE ZIP OS2_BUILD RUNDIR
set -eu
src=$(cd "$(dirname "$0")/../../.." && pwd)
cmake=$1 two_ine=$2 zip=$3 build=$4 run=$5
fail() { echo "dist_zip.sh: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no $zip"
stem=$(basename "$zip" .zip)
rm -rf "$run"
mkdir -p "$run"
(cd "$run" && "$cmake" -E tar xf "$zip")
. "$src/tests/support/zip_holds.sh"
zip_holds "$run" "$zip" "$stem" KOVANE.DLL kovane.lib kovane.h LICENSE README.os2 reference.md
echo "$zip holds:"
(cd "$run/$stem" && ls -l KOVANE.DLL kovane.lib kovane.h LICENSE README.os2 reference.md)
cmp "$run/$stem/KOVANE.DLL" "$build/kovane.dll" || fail "the zip's KOVANE.DLL is not the tested one"
grep -q "RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs')" "$run/$stem/README.os2" ||
  fail "README.os2 has no RxFuncAdd line"
grep -q "LIBPATH" "$run/$stem/README.os2" || fail "README.os2 does not say where the DLL goes"
! grep -q '@[A-Z]*@' "$run/$stem/README.os2" || fail "README.os2 has an unfilled @WORD@"
"$src/tests/os2/native/run_2ine.sh" "$two_ine" "$run/program" "$build/os2dist.exe" \
  "$run/$stem/KOVANE.DLL" "$build/REXX.DLL" "$build/REXXAPI.DLL"
