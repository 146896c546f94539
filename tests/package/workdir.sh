# workdir.sh - sourced by the package tests with their WORKDIR argument:
# sets src (the source tree), work (WORKDIR, emptied and made absolute)
# and build (work/build), and clears what a calling make or shell would
# otherwise hand down to the make, cmake and REXX runs of the test, so each
# runs as a user's would. A test's own fail() names the test.
#   . "$(dirname "$0")/workdir.sh" "$1"
src=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$1"
mkdir -p "$1"
work=$(cd "$1" && pwd)
build="$work/build"
unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH \
  CPATH C_INCLUDE_PATH
