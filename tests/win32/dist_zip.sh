#!/bin/sh
# A Windows zip as a user gets it: unpacked into drive C: of the Wine
# prefix, it holds one folder kovane-VERSION-win32 or -win64 with exactly
# the DLL the other tests ran (the same bytes), its import library and
# module definition, the header, LICENSE, README.txt for this bitness, the
# reference and every example with its data. Then dist_example runs the
# README's example against the unpacked DLL through the stand-in, and the
# C client of tests/client, built with the mingw compiler CC from the
# zip's kovane.h and import library alone (and Regina's rexxsaa.h, which
# kovane.h includes, from REXXSAA_DIR), runs beside the unpacked DLL; Wine
# finds the stand-in regina.dll that kovane.dll imports in the directory
# of DIST_EXAMPLE_EXE, through WINEPATH; and so does one linked with an
# import library that CC's dlltool makes from the zip's kovane.def.
#   dist_zip.sh CMAKE win32|win64 PREFIX ZIP TESTED_DLL DIST_EXAMPLE_EXE CC REXXSAA_DIR
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
cmake=$1 win=$2 prefix=$3 zip=$4 tested=$5 example=$6 cc=$7 rexxsaa=$8
fail() { echo "dist_zip.sh: $*" >&2; exit 1; }

[ -f "$zip" ] || fail "no $zip"
stem=$(basename "$zip" .zip)
drive="$prefix/drive_c"
[ -d "$drive" ] || fail "no drive C: in $prefix (has the prefix been booted?)"
dest="$drive/kovane-dist-$win"
rm -rf "$dest"
mkdir -p "$dest"
(cd "$dest" && "$cmake" -E tar xf "$zip")

. "$src/tests/support/zip_holds.sh"
zip_holds "$dest" "$zip" "$stem" kovane.dll libkovane.dll.a kovane.def kovane.h LICENSE \
  README.txt reference.md
echo "$zip holds:"
(cd "$dest/$stem" && ls -l kovane.dll libkovane.dll.a kovane.def kovane.h \
  LICENSE README.txt reference.md)

cmp "$dest/$stem/kovane.dll" "$tested" || fail "the zip's kovane.dll is not the tested $tested"
cmp "$dest/$stem/LICENSE" "$src/LICENSE" || fail "the zip's LICENSE is not LICENSE"
bits=${win#win}
case $bits in 32) handle=4 machine=x86 ;; *) handle=8 machine=x64 ;; esac
grep -q "for $bits-bit Windows" "$dest/$stem/README.txt" ||
  fail "README.txt does not say it is for $bits-bit Windows"
grep -q "binary string of $handle bytes" "$dest/$stem/README.txt" &&
  grep -q "/machine:$machine" "$dest/$stem/README.txt" ||
  fail "README.txt gives another handle length than $handle or machine than $machine"
grep -q "RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs')" "$dest/$stem/README.txt" ||
  fail "README.txt has no RxFuncAdd line"
! grep -q '@[A-Z]*@' "$dest/$stem/README.txt" || fail "README.txt has an unfilled @WORD@"

"$src/tests/win32/wine.sh" "$win" "$prefix" run "$example" \
  "C:\\kovane-dist-$win\\$stem\\kovane.dll"

# client NAME LIBDIR: the C client, linked with the import library in
# LIBDIR, built (after the file list was checked) into the unpacked folder
# as NAME.exe, where a user's program finds kovane.dll, and run there.
client() {
  "$cc" -Wall -Wextra -I "$dest/$stem" -I "$rexxsaa" "$src/tests/client/client.c" \
    -L "$2" -lkovane -o "$dest/$stem/$1.exe" ||
    fail "the C client does not link with the import library in $2"
  WINEPATH="Z:$(dirname "$example")" \
    "$src/tests/win32/wine.sh" "$win" "$prefix" run "C:\\kovane-dist-$win\\$stem\\$1.exe" ||
    fail "the C client linked with the import library in $2 failed"
}
client client "$dest/$stem"
echo "the C client, linked with the zip's import library, ran against its kovane.dll"

# kovane.def makes an import library as well (here with mingw's dlltool, as
# MSVC's lib /def would), and a client linked with that one runs too.
mkdir "$dest/from-def"
"${cc%gcc}dlltool" -d "$dest/$stem/kovane.def" -D kovane.dll \
  -l "$dest/from-def/libkovane.dll.a" ||
  fail "kovane.def does not make an import library"
client client_def "$dest/from-def"
echo "and so did one linked with an import library made from the zip's kovane.def"
