#!/bin/sh
# Installs the Debian packages that make deb built (libkovane1 and
# libkovane-dev) on this machine, uses them with no search path of our own
# - a REXX example run by regina with no LD_LIBRARY_PATH, a C program built
# with `pkg-config --cflags --libs kovane`, a CMake project with
# find_package(kovane) - looks for the man page and the Expat copyright
# file, and purges the packages again, also when a step fails. Another
# kovane that the tools find ahead of the package - make install's in
# /usr/local comes first for all of them - is what a search-path-free use
# gets on such a machine; the packages are then used by their own paths,
# and the test says which copy came first. Either way every check is made
# against the package's own files (tests/package/use_installed.sh).
# Installing into the system needs root; as anyone else this test says so
# and exits 77, which ctest reports as skipped, rather than passing untried.
#   deb_roundtrip.sh DEB_DIR WORKDIR
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root - it installs and purges the kovane Debian packages on this machine; run make check as root (CI does)"
  exit 77
fi

debs=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
packages="libkovane-dev libkovane1"
unset LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH CPATH C_INCLUDE_PATH

# Packages that someone installed before are theirs: this test would purge
# them, so it stops instead.
for p in $packages; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    echo "deb_roundtrip.sh: $p is installed already; remove it first with" >&2
    echo "  dpkg --purge $packages" >&2
    exit 1
  fi
done

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=/usr/lib/$multiarch
includedir=/usr/include
# The directory a file lies in, or a directory itself, with every link on
# the way resolved but not a file's own: libkovane.so is a link.
place() {
  if [ -d "$1" ]; then readlink -f "$1"; else readlink -f "$(dirname "$1")"; fi
}
# The directories of the libraries called NAME that the loader's cache
# lists, the one it tries first first.
cached() {
  ldconfig -p | sed -n "s/^[[:space:]]*$1 (.*) => //p" |
    while read -r f; do place "$f"; done
}

purge() {
  dpkg --purge $packages > "$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
}
trap purge EXIT
trap 'exit 1' HUP INT TERM

echo "== dpkg -i"
dpkg -i "$debs"/libkovane1_*.deb "$debs"/libkovane-dev_*.deb

# Regina opens the library as libkovane.so.
cached 'libkovane\.so' | grep -qx "$(readlink -f "$libdir")" ||
  { echo "deb_roundtrip.sh: the loader's cache does not list $libdir/libkovane.so" >&2; exit 1; }

# What each tool takes with no search path - the loader's first
# libkovane.so, the compiler's kovane.h, pkg-config's kovane.pc and
# find_package's kovane directory - and whether it is the package's:
# first WHAT FOUND DIR adds WHAT to the list of those found ahead of the
# package unless FOUND lies in DIR.
ahead=""
first() {
  got=$(if [ -n "$2" ]; then place "$2"; fi)
  [ "$got" = "$(readlink -f "$3")" ] || ahead="$ahead the $1 in ${got:-no directory at all};"
}
first library "$(cached 'libkovane\.so' | head -n 1)" "$libdir"
first header "$(printf '#include <kovane.h>\n' | cc -H -fsyntax-only -x c - 2>&1 |
  sed -n 's/^\. \(.*\/kovane\.h\)$/\1/p' | head -n 1)" "$includedir"
first kovane.pc "$(pkg-config --variable=pcfiledir kovane 2>/dev/null || true)" "$libdir/pkgconfig"
# A new tree: a cache would keep the kovane_DIR of a run before.
rm -rf "$work/probe"
cmake -S "$here/cmake_client" -B "$work/probe" > "$work/probe.log" 2>&1 || true
first "find_package(kovane) package" \
  "$(sed -n 's/^kovane_DIR:[A-Z]*=\(\/.*\)/\1/p' "$work/probe/CMakeCache.txt" 2>/dev/null || true)" \
  "$libdir/cmake/kovane"

if [ -z "$ahead" ]; then
  echo "== the packages, used with no search path"
  "$here/use_installed.sh" "$libdir" "$includedir" "$work/use"
else
  # The compiler searches /usr/local/include before /usr/include and
  # cannot be told otherwise with -I /usr/include, a system directory; a
  # directory of the test's own with a link to the package's header can.
  echo "== the packages, used by their own paths: found first with no search path:$ahead"
  mkdir -p "$work/include"
  ln -sf "$includedir/kovane.h" "$work/include/kovane.h"
  LD_LIBRARY_PATH="$libdir" PKG_CONFIG_PATH="$libdir/pkgconfig" \
    CMAKE_PREFIX_PATH=/usr CPATH="$work/include" \
    "$here/use_installed.sh" "$libdir" "$includedir" "$work/use"
fi
[ -f /usr/share/man/man3/kovane.3.gz ] ||
  { echo "deb_roundtrip.sh: no kovane(3) man page installed" >&2; exit 1; }
grep -qx 'License: Expat' /usr/share/doc/libkovane1/copyright ||
  { echo "deb_roundtrip.sh: /usr/share/doc/libkovane1/copyright names no Expat licence" >&2; exit 1; }

echo "== dpkg --purge"
trap - EXIT
purge
for f in "$libdir/libkovane.so" "$libdir/libkovane.so.1" /usr/include/kovane.h \
         "$libdir/pkgconfig/kovane.pc" "$libdir/cmake/kovane" \
         /usr/share/man/man3/kovane.3.gz; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    echo "deb_roundtrip.sh: $f is still there after the purge" >&2
    exit 1
  fi
done
# Only the package's entries must go: another kovane's stay, rightly.
if cached 'libkovane\.so[.0-9]*' | grep -qx "$(readlink -f "$libdir")"; then
  echo "deb_roundtrip.sh: the loader's cache still lists a libkovane in $libdir" >&2
  exit 1
fi
echo "deb_roundtrip.sh: installed, used and purged"
