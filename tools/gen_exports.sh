#!/bin/sh
# Writes the five linker files from exports/exports.txt into DIR (default
# exports/): the Linux version script, the module-definition files of the
# 32-bit and the 64-bit Windows DLL, and the OS/2 module-definition file
# with its Open Watcom linker form (the directives make os2 links with).
# make check regenerates them into a scratch directory and compares, so a
# name or ordinal cannot drift.
#   tools/gen_exports.sh [DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/exports}
table=$here/exports/exports.txt
rows() { grep -v '^#' "$table" | grep -v '^[[:space:]]*$'; }

{
  echo "/* Linux export list, made by tools/gen_exports.sh from exports.txt. */"
  echo "{"
  echo "  global:"
  rows | while read -r ord name kind; do echo "    $name;"; done
  echo "  local:"
  echo "    *;"
  echo "};"
} > "$out/kovane.map"

# The REXX functions are __stdcall on 32-bit Windows, so their symbols
# carry @20 (five 4-byte arguments). Each export names that symbol, which
# keeps the exported name plain; the DLL links with stdcall fix-ups off, so
# a function whose convention disagrees with its kind here fails the link.
{
  echo "; 32-bit Windows exports, made by tools/gen_exports.sh from exports.txt."
  echo "LIBRARY kovane"
  echo "EXPORTS"
  rows | while read -r ord name kind; do
    case $kind in
      rexx) echo "  $name = $name@20 @$ord" ;;
      c)    echo "  $name @$ord" ;;
      *)    echo "gen_exports.sh: $name has unknown kind '$kind'" >&2; exit 1 ;;
    esac
  done
} > "$out/kovane.def"

# x86-64 Windows has one calling convention and decorates no symbol, so
# each export is its plain name.
{
  echo "; 64-bit Windows exports, made by tools/gen_exports.sh from exports.txt."
  echo "LIBRARY kovane"
  echo "EXPORTS"
  rows | while read -r ord name kind; do echo "  $name @$ord"; done
} > "$out/kovane_win64.def"

{
  echo "; OS/2 module definition, made by tools/gen_exports.sh from exports.txt."
  echo "LIBRARY kovane"
  echo "DATA MULTIPLE NONSHARED"
  echo "EXPORTS"
  rows | while read -r ord name kind; do echo "  $name @$ord"; done
  echo "IMPORTS"
  echo "  RexxVariablePool = REXX.2"
  echo "  RexxRegisterFunctionExe = REXXAPI.18"
  echo "  RexxDeregisterFunction = REXXAPI.19"
} > "$out/kovane_os2.def"

# The same module for Open Watcom's wlink: per-process data, initialised
# for each process; names resident, so that a lookup by name (RxFuncAdd)
# reads no more of the file; the REXX functions and the C interface use the
# system linkage, whose names are undecorated. Every REXX entry is imported
# by ordinal, as the OS/2 toolkit's import libraries do: a REXX.DLL may
# export REXXVARIABLEPOOL where the header says RexxVariablePool, and OS/2
# matches import names exactly, while the ordinals are fixed.
{
  echo "# OS/2 wlink directives, made by tools/gen_exports.sh from exports.txt."
  echo "option modname=KOVANE"
  echo "option manyautodata"
  echo "segment type DATA nonshared"
  rows | while read -r ord name kind; do echo "export $name.$ord resident"; done
  echo "import RexxVariablePool REXX.2"
  echo "import RexxRegisterFunctionExe REXXAPI.18"
  echo "import RexxDeregisterFunction REXXAPI.19"
} > "$out/kovane_os2.lnk"
