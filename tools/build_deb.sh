#!/bin/sh
# make deb: builds the Debian packages libkovane1 and libkovane-dev with
# dpkg-buildpackage from a copy of the working tree, so that the build
# writes nothing into the tree itself or beside it (dpkg-buildpackage puts
# the packages in the parent of the tree it builds). The .deb files and the
# .buildinfo and .changes that come with them end up in DEB_DIR.
#   tools/build_deb.sh DEB_DIR
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

if ! command -v dpkg-buildpackage >/dev/null || ! command -v dh >/dev/null; then
  echo "build_deb.sh: building the packages needs dpkg-dev, debhelper and fakeroot:" >&2
  echo "  sudo apt-get install -y dpkg-dev debhelper fakeroot" >&2
  exit 1
fi

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
stage="$out/src/kovane-$version"
rm -rf "$out/src" "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
mkdir -p "$stage"
"$here/tools/copy_tree.sh" "$here" "$stage"

# A make that runs this (make check, through ctest) must not hand its job
# server or flags down into debhelper's own make.
unset MAKEFLAGS MFLAGS MAKELEVEL
(cd "$stage" && dpkg-buildpackage -us -uc -b -Jauto)

mv "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
rm -rf "$out/src"
echo "build_deb.sh: packages in $out:"
ls -1 "$out"/*.deb
