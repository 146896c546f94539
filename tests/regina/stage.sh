#!/bin/sh
# Makes STAGE, the folder from which run.sh runs REXX programs in a Regina
# built by hand, for one interpreter: what it needs beside the programs,
# and in stage.env where run.sh finds the rest. The setup fixture of each
# real-interpreter tier calls it once, before any of the tier's programs.
#   stage.sh linux STAGE REGINA_DIR LIBRARY_DIR
#       REGINA_DIR holds bin/regina and lib/ (a make install of Regina).
#   stage.sh win32|win64 STAGE REGINA_DIR KOVANE_DLL WINE_SH WINEPREFIX
#       REGINA_DIR holds regina.exe, regina.dll and the DLLs they need;
#       they and kovane.dll are copied into STAGE, where Windows looks for
#       a program's DLLs first.
#   stage.sh os2 STAGE REGINA_DIR KOVANE_DLL TWO_INE
#       REGINA_DIR holds regina.exe, REGINA.DLL, REXX.DLL and REXXAPI.DLL;
#       they, KOVANE.DLL and 2ine's native libraries are linked into
#       STAGE, whence run.sh links them into the folder a program runs in
#       (2ine finds DLLs in the current folder only).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tier=$1 stage=$2 regina=$(cd "$3" && pwd)
fail() { echo "stage.sh: $*" >&2; exit 1; }
rm -rf "$stage"
mkdir -p "$stage"
stage=$(cd "$stage" && pwd)
case $tier in
  linux)
    [ -x "$regina/bin/regina" ] || fail "no $regina/bin/regina"
    ln -s "$(cd "$4" && pwd)/libkovane.so" "$stage/libkovane.so"
    { echo "REGINA='$regina/bin/regina'"
      echo "LIBRARY_PATH='$stage:$regina/lib'"; } > "$stage/stage.env" ;;
  win32|win64)
    for f in regina.exe regina.dll; do
      [ -f "$regina/$f" ] || fail "no $regina/$f"
    done
    cp "$regina"/*.exe "$regina"/*.dll "$4" "$stage/"
    { echo "WINE_SH='$5'"
      echo "WINEPREFIX='$6'"; } > "$stage/stage.env" ;;
  os2)
    for f in regina.exe regina.dll rexx.dll rexxapi.dll; do
      ls "$regina" | grep -qix "$f" || fail "no $f in $regina"
    done
    for f in "$regina"/*.exe "$regina"/*.EXE "$regina"/*.dll "$regina"/*.DLL; do
      [ -f "$f" ] && ln -s "$f" "$stage/$(basename "$f")"
    done
    ln -s "$(cd "$(dirname "$4")" && pwd)/$(basename "$4")" "$stage/KOVANE.DLL"
    two_ine=$(cd "$5" && pwd)
    [ -x "$two_ine/lx_loader" ] || fail "no $two_ine/lx_loader"
    for lib in "$two_ine"/lib*.so; do
      ln -s "$lib" "$stage/$(basename "$lib")"
    done
    echo "LX_LOADER='$two_ine/lx_loader'" > "$stage/stage.env" ;;
  *) fail "unknown interpreter '$tier'" ;;
esac
# What the staged interpreter says it is, through the path every program
# of the tier takes.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf "parse version v\nsay v\n" > "$probe/version.rexx"
version=$(cd "$probe" && "$here/run.sh" "$tier" "$stage" ./version.rexx) ||
  fail "the staged interpreter does not run: $version"
echo "stage.sh: $tier interpreter from $regina staged in $stage: $version"
