#!/bin/sh
# make install into places that are not the system's, from a build
# directory of its own: first with DESTDIR (every file lands under it,
# kovane.pc still names the real prefix and gives every other directory
# from it, so the staged tree is used where it stands - REXX, C built with
# `pkg-config --define-prefix`, CMake - and make uninstall takes every file
# away again, with the stage that the install made), then into a plain
# temporary PREFIX, which is used as a user would use it - the loader does
# not search a temporary prefix, so LD_LIBRARY_PATH, PKG_CONFIG_PATH and
# CMAKE_PREFIX_PATH point there - and then uninstalled as well, the prefix
# with it.
#   prefix_install.sh WORKDIR
set -eu
. "$(dirname "$0")/workdir.sh" "$1"

fail() { echo "prefix_install.sh: $*" >&2; exit 1; }
# Every file and link under a directory, one per line, sorted.
files_under() { (cd "$1" && find . ! -type d | sort); }

echo "== make install DESTDIR=$work/stage PREFIX=/opt/kovane"
make -C "$src" install BUILD="$build" PREFIX=/opt/kovane DESTDIR="$work/stage" \
  > "$work/destdir.log" 2>&1 || { cat "$work/destdir.log" >&2; fail "make install with DESTDIR failed"; }
got=$(files_under "$work/stage")
want="./opt/kovane/include/kovane.h
./opt/kovane/lib/cmake/kovane/kovaneConfig.cmake
./opt/kovane/lib/cmake/kovane/kovaneConfigVersion.cmake
./opt/kovane/lib/cmake/kovane/kovaneTargets-release.cmake
./opt/kovane/lib/cmake/kovane/kovaneTargets.cmake
./opt/kovane/lib/libkovane.so
./opt/kovane/lib/libkovane.so.1
./opt/kovane/lib/libkovane.so.1.0.0
./opt/kovane/lib/pkgconfig/kovane.pc
./opt/kovane/share/doc/kovane/LICENSE
./opt/kovane/share/man/man3/kovane.3"
[ "$got" = "$want" ] || fail "DESTDIR install gave
$got
instead of
$want"
grep -qx 'prefix=/opt/kovane' "$work/stage/opt/kovane/lib/pkgconfig/kovane.pc" ||
  fail "kovane.pc does not name the prefix /opt/kovane"
pc_dirs=$(grep -E '^(libdir|includedir)=' "$work/stage/opt/kovane/lib/pkgconfig/kovane.pc")
[ "$pc_dirs" = 'libdir=${exec_prefix}/lib
includedir=${prefix}/include' ] || fail "kovane.pc gives its directories as
$pc_dirs
not from \${exec_prefix} and \${prefix}"
staged="$work/stage/opt/kovane"
flags=$(PKG_CONFIG_PATH="$staged/lib/pkgconfig" pkg-config --define-prefix --cflags --libs kovane)
for want in "-I$staged/include" "-L$staged/lib"; do
  case " $flags " in
    *" $want "*) ;;
    *) fail "pkg-config --define-prefix gives '$flags', without $want" ;;
  esac
done
LD_LIBRARY_PATH="$staged/lib" PKG_CONFIG_PATH="$staged/lib/pkgconfig" \
  PKG_CONFIG="pkg-config --define-prefix" CMAKE_PREFIX_PATH="$staged" \
  "$src/tests/package/use_installed.sh" "$staged/lib" "$staged/include" "$work/use-staged"
[ "$(readlink "$work/stage/opt/kovane/lib/libkovane.so")" = libkovane.so.1 ] ||
  fail "libkovane.so is not a link to libkovane.so.1"
soname=$(readelf -d "$work/stage/opt/kovane/lib/libkovane.so.1.0.0" |
  sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libkovane.so.1 ] || fail "SONAME is '$soname', not libkovane.so.1"
make -C "$src" uninstall BUILD="$build" DESTDIR="$work/stage" > "$work/undestdir.log" 2>&1 ||
  { cat "$work/undestdir.log" >&2; fail "make uninstall with DESTDIR failed"; }
# The install made the stage, so the uninstall takes it away again.
[ ! -e "$work/stage" ] || fail "make uninstall left
$(find "$work/stage")"
echo "installed under DESTDIR and uninstalled again"

prefix="$work/prefix"
echo "== make install PREFIX=$prefix"
make -C "$src" install BUILD="$build" PREFIX="$prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install failed"; }
[ -f "$prefix/include/kovane.h" ] && [ -f "$prefix/share/man/man3/kovane.3" ] ||
  fail "make install did not install the header and the man page"
cmp -s "$prefix/share/doc/kovane/LICENSE" "$src/LICENSE" ||
  fail "make install did not put LICENSE in share/doc/kovane"
LD_LIBRARY_PATH="$prefix/lib" PKG_CONFIG_PATH="$prefix/lib/pkgconfig" \
  CMAKE_PREFIX_PATH="$prefix" "$src/tests/package/use_installed.sh" "$prefix/lib" "$prefix/include" "$work/use"

make -C "$src" uninstall BUILD="$build" > "$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log" >&2; fail "make uninstall failed"; }
[ ! -e "$prefix" ] || fail "make uninstall left
$(find "$prefix")"
echo "prefix_install.sh: installed, used and uninstalled"
