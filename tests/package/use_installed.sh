#!/bin/sh
# Uses an installed kovane as its users would, with whatever search paths
# the caller's environment sets: a REXX example program run by regina,
# whose output must match the example's expected output; a C program
# compiled only with the flags of `pkg-config --cflags --libs kovane` (or
# of the command in PKG_CONFIG, such as `pkg-config --define-prefix`); and
# a CMake project that finds kovane with find_package. Each is checked by
# path against the install under test: every one loads libkovane from
# LIBDIR, pkg-config reads the kovane.pc of LIBDIR/pkgconfig, find_package
# takes LIBDIR/cmake/kovane, and both C builds compile the kovane.h of
# INCLUDEDIR. So another kovane on the machine, such as one that make
# install put in /usr/local, can neither make the check pass nor stand in
# for a file the install lacks.
#   use_installed.sh LIBDIR INCLUDEDIR WORKDIR
set -eu
libdir=$1
includedir=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
mkdir -p "$work"

# The dynamic loader names the file of each library it starts, with its
# path, in the trace that LD_DEBUG=files writes.
loaded_from() {
  sed -n 's/.*calling init: \(.*libkovane\.so[^ ]*\)$/\1/p' "$1" | head -n 1
}
# The kovane.h that a compiler run with -H opened, from the list of headers
# it wrote to LOG.
header_from() {
  sed -n 's/^\.* \(.*\/kovane\.h\)$/\1/p' "$1" | head -n 1
}
# expect_in WHAT FOUND DIR: FOUND (a file, or a directory) lies in DIR,
# or is DIR, once every link is resolved; else the test fails, saying WHAT
# was found instead.
expect_in() {
  [ -n "$2" ] || { echo "use_installed.sh: $1 nothing at all, so not the one in $3" >&2; exit 1; }
  got=$(readlink -f "$2")
  [ -d "$got" ] || got=$(dirname "$got")
  if [ "$got" != "$(readlink -f "$3")" ]; then
    echo "use_installed.sh: $1 $2, not the one in $3" >&2
    exit 1
  fi
}

echo "== REXX: examples/csvindex.rexx"
cd "$src/examples"
"$src/tests/examples/run_example.sh" "$src/tests/examples/csvindex_symbol.out" \
  regina ./csvindex.rexx data/elements.csv symbol He Fe Na na Al
LD_DEBUG=files regina ./csvindex.rexx data/elements.csv symbol He \
  > /dev/null 2> "$work/rexx.ld"
lib=$(loaded_from "$work/rexx.ld")
[ -n "$lib" ] || { echo "use_installed.sh: regina loaded no libkovane" >&2; exit 1; }
expect_in "regina loaded" "$lib" "$libdir"

pkg_config=${PKG_CONFIG:-pkg-config}
echo "== C: cc \$($pkg_config --cflags --libs kovane)"
expect_in "pkg-config read kovane.pc in" "$($pkg_config --variable=pcfiledir kovane)" \
  "$libdir/pkgconfig"
flags=$($pkg_config --cflags --libs kovane)
echo "pkg-config: $flags"
cc -H -o "$work/pkgconfig_client" "$here/../client/client.c" $flags 2> "$work/c.headers" ||
  { cat "$work/c.headers" >&2; exit 1; }
expect_in "pkgconfig_client was compiled with" "$(header_from "$work/c.headers")" "$includedir"
"$work/pkgconfig_client"
LD_DEBUG=files "$work/pkgconfig_client" > /dev/null 2> "$work/c.ld"
expect_in "pkgconfig_client loaded" "$(loaded_from "$work/c.ld")" "$libdir"

echo "== CMake: find_package(kovane), kovane::kovane"
rm -rf "$work/cmake_client"
cmake -S "$here/cmake_client" -B "$work/cmake_client" -DCMAKE_C_FLAGS=-H \
  > "$work/cmake.log" 2>&1 || { cat "$work/cmake.log" >&2; exit 1; }
expect_in "find_package(kovane) took" \
  "$(sed -n 's/^kovane_DIR:[A-Z]*=//p' "$work/cmake_client/CMakeCache.txt")" "$libdir/cmake/kovane"
cmake --build "$work/cmake_client" > "$work/cmake_build.log" 2>&1 ||
  { cat "$work/cmake_build.log" >&2; exit 1; }
expect_in "cmake_client was compiled with" "$(header_from "$work/cmake_build.log")" "$includedir"
"$work/cmake_client/installed_client"
LD_DEBUG=files "$work/cmake_client/installed_client" > /dev/null 2> "$work/cmake.ld"
expect_in "cmake_client loaded" "$(loaded_from "$work/cmake.ld")" "$libdir"
echo "use_installed.sh: REXX, pkg-config and CMake all use $libdir and $includedir"
