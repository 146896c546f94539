#!/bin/sh
# Installs the Debian packages that make deb built (libkovane1 and
# libkovane-dev) on this machine, uses them with no search path of our own
# - a REXX example run by regina with no LD_LIBRARY_PATH, a C program built
# with `pkg-config --cflags --libs kovane`, a CMake project with
# find_package(kovane) - looks for the man page and the Expat copyright
# file, and purges the packages again, also when a step fails.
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
unset LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH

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

purge() {
  dpkg --purge $packages > "$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
}
trap purge EXIT
trap 'exit 1' HUP INT TERM

echo "== dpkg -i"
dpkg -i "$debs"/libkovane1_*.deb "$debs"/libkovane-dev_*.deb

# A kovane installed under /usr/local by hand would come first in the
# loader's search; use_installed.sh would then rightly refuse the result.
"$here/use_installed.sh" "$libdir" "$work/use"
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
if ldconfig -p | grep -q 'libkovane\.so'; then
  echo "deb_roundtrip.sh: the loader's cache still lists libkovane" >&2
  exit 1
fi
echo "deb_roundtrip.sh: installed, used and purged"
