#!/bin/sh
# Says whether the OS/2 tools are in place, and stops make when one is not:
# Open Watcom v2 through WATCOM (its wcl386 in binl64 or binl), and for the
# tests 2ine through KOVANE_2INE (a folder holding its lx_loader and the
# libraries it built). Neither is a Debian package; the README says where
# each comes from.
#   tools/os2_tools.sh watcom|all
set -eu
need=${1:-all}
if [ -z "${WATCOM:-}" ] || { [ ! -x "$WATCOM/binl64/wcl386" ] && [ ! -x "$WATCOM/binl/wcl386" ]; }; then
  echo "The OS/2 build needs Open Watcom v2: set WATCOM to its installation" >&2
  echo "(the folder with binl64/wcl386, h/os2 and lib386/os2; see the README)." >&2
  exit 2
fi
if [ "$need" = all ] && { [ -z "${KOVANE_2INE:-}" ] || [ ! -x "$KOVANE_2INE/lx_loader" ]; }; then
  echo "The OS/2 tests need 2ine: set KOVANE_2INE to the folder holding its" >&2
  echo "lx_loader and libraries (see the README)." >&2
  exit 2
fi
