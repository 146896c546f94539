#!/bin/sh
# Fetches Debian's i386 Regina (libregina3:i386 and libregina3-dev:i386)
# with apt-get download and unpacks it with dpkg-deb -x into DIR/root, the
# packages kept in DIR/debs. Nothing is installed: on Debian the i386 and
# amd64 Regina packages cannot be installed side by side, and installing the
# i386 ones would remove the amd64 interpreter the 64-bit tests run on. The
# 32-bit build takes its rexxsaa.h and libregina.so from DIR/root only. Any
# failure is an error with a non-zero exit: the 32-bit tests are never
# skipped for want of these packages. No root is needed, but the i386
# architecture must be known to dpkg (tools/deps.sh check adds it).
#   tools/i386_regina.sh DIR
set -eu

die() {
  echo "i386_regina.sh: $*" >&2
  echo "i386_regina.sh: the 32-bit REXX tests need Debian's i386 Regina; they are not skipped without it." >&2
  exit 1
}

[ $# -eq 1 ] || { echo "usage: tools/i386_regina.sh DIR" >&2; exit 2; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
root=$dir/root
lib=$root/usr/lib/i386-linux-gnu/libregina.so
header=$root/usr/include/rexxsaa.h

# Unpacked before: nothing to do. The root is only ever written whole (see
# the rename below), so a present library means a complete tree.
if [ -f "$header" ] && [ -e "$lib" ]; then
  exit 0
fi

dpkg --print-foreign-architectures | grep -qx i386 ||
  die "dpkg does not know the i386 architecture; as root run:
  dpkg --add-architecture i386 && apt-get update"

mkdir -p "$dir/debs"
# Only the packages of this download may be unpacked, never an older
# version left from an earlier one.
rm -f "$dir"/debs/*.deb
(cd "$dir/debs" && apt-get download libregina3:i386 libregina3-dev:i386) ||
  die "apt-get download libregina3:i386 libregina3-dev:i386 failed (is the i386 package list there? as root: apt-get update)"

tmp=$dir/root.partial
rm -rf "$tmp"
mkdir -p "$tmp"
found=0
for deb in "$dir"/debs/libregina3_*_i386.deb "$dir"/debs/libregina3-dev_*_i386.deb; do
  [ -f "$deb" ] || die "missing package file $deb"
  dpkg-deb -x "$deb" "$tmp" || die "dpkg-deb -x $deb failed"
  found=$((found + 1))
done
[ "$found" -eq 2 ] || die "expected the two i386 Regina packages in $dir/debs"
[ -f "$tmp/usr/include/rexxsaa.h" ] || die "no usr/include/rexxsaa.h in the i386 packages"
[ -e "$tmp/usr/lib/i386-linux-gnu/libregina.so" ] ||
  die "no usr/lib/i386-linux-gnu/libregina.so in the i386 packages"
# The library must really be 32-bit x86 (ELF class 1, machine 3): any other
# would link or load only to fail much later.
ident=$(od -An -tx1 -N20 "$tmp/usr/lib/i386-linux-gnu/libregina.so.3" | tr -d ' \n')
case "$ident" in
  7f454c4601*) ;;
  *) die "libregina.so.3 in the i386 packages is not a 32-bit ELF file" ;;
esac
[ "$(echo "$ident" | cut -c37-40)" = 0300 ] ||
  die "libregina.so.3 in the i386 packages is not built for i386"

rm -rf "$root"
mv "$tmp" "$root"
echo "i386_regina.sh: i386 Regina unpacked in $root"
