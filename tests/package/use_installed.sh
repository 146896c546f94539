#!/bin/sh
# Uses an installed kovane as its users would, with whatever search paths
# the caller's environment sets: a REXX example program run by regina,
# whose output must match the example's expected output; a C program
# compiled only with the flags of `pkg-config --cflags --libs kovane` (or
# of the command in PKG_CONFIG, such as `pkg-config --define-prefix`); and
# a CMake project that finds kovane with find_package. Every one must load
# libkovane from LIBDIR, so a library elsewhere on the machine cannot make
# the check pass.
#   use_installed.sh LIBDIR WORKDIR
set -eu
libdir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
mkdir -p "$work"

# The dynamic loader names the file of each library it starts, with its
# path, in the trace that LD_DEBUG=files writes.
loaded_from() {
  sed -n 's/.*calling init: \(.*libkovane\.so[^ ]*\)$/\1/p' "$1" | head -n 1
}
expect_dir() {
  got=$(dirname "$(readlink -f "$2")")
  want=$(readlink -f "$libdir")
  if [ "$got" != "$want" ]; then
    echo "use_installed.sh: $1 loaded $2, not the library in $libdir" >&2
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
expect_dir regina "$lib"

pkg_config=${PKG_CONFIG:-pkg-config}
echo "== C: cc \$($pkg_config --cflags --libs kovane)"
flags=$($pkg_config --cflags --libs kovane)
echo "pkg-config: $flags"
cc -o "$work/pkgconfig_client" "$here/../client/client.c" $flags
"$work/pkgconfig_client"
LD_DEBUG=files "$work/pkgconfig_client" > /dev/null 2> "$work/c.ld"
expect_dir pkgconfig_client "$(loaded_from "$work/c.ld")"

echo "== CMake: find_package(kovane), kovane::kovane"
rm -rf "$work/cmake_client"
cmake -S "$here/cmake_client" -B "$work/cmake_client" > "$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; exit 1; }
cmake --build "$work/cmake_client" > "$work/cmake_build.log" 2>&1 ||
  { cat "$work/cmake_build.log" >&2; exit 1; }
"$work/cmake_client/installed_client"
LD_DEBUG=files "$work/cmake_client/installed_client" > /dev/null 2> "$work/cmake.ld"
expect_dir cmake_client "$(loaded_from "$work/cmake.ld")"
echo "use_installed.sh: REXX, pkg-config and CMake all use $libdir"
