#!/bin/sh
# Makes the OS/2 zip from the sub-build's tested KOVANE.DLL: one folder
# kovane-VERSION-os2 holding the DLL, kovane.h, the import library that
# the sub-build made from the DLL with Open Watcom's wlib, LICENSE,
# README.os2 (docs/os2.txt with the version filled in, with OS/2 line
# ends), the reference and every example with its data.
#   make_zip.sh CMAKE OS2_BUILD ZIP VERSION
set -eu
src=$(cd "$(dirname "$0")/../../.." && pwd)
cmake=$1 build=$2 zip=$3 version=$4
stem=kovane-$version-os2
stage=$build/zip
rm -rf "$stage"
mkdir -p "$stage/$stem"
cd "$stage/$stem"
cp "$build/kovane.dll" KOVANE.DLL
cp "$build/imports/kovane.lib" kovane.lib
cp "$src/store/kovane.h" "$src/LICENSE" "$src/docs/reference.md" .
sed "s/@VERSION@/$version/g; s/\$/\r/" "$src/docs/os2.txt" > README.os2
(cd "$src" && tar cf - examples) | tar xf -
cd "$stage"
mkdir -p "$(dirname "$zip")"
rm -f "$zip"
"$cmake" -E tar cf "$zip" --format=zip "$stem"
