#!/bin/sh
# Runs an OS/2 program under 2ine, in a fresh folder RUNDIR holding the
# program, the OS/2 DLLs it loads and 2ine's native stand-ins for the
# system DLLs (DOSCALLS and the rest), since 2ine looks for both in the
# current folder only. The program's exit code is the test's. 2ine maps
# the program's objects at fixed addresses that a randomised heap now and
# then already holds (an assertion in lxAllocSegment, about one run in 40),
# so it runs with address randomisation off.
#   run_2ine.sh TWO_INE RUNDIR PROGRAM [DLL...]
set -eu
two_ine=$(cd "$1" && pwd) run=$2 program=$3
shift 3
rm -rf "$run"
mkdir -p "$run"
cp "$program" "$@" "$run/"
for lib in "$two_ine"/lib*.so; do
  ln -s "$lib" "$run/$(basename "$lib")"
done
cd "$run"
exec setarch -R "$two_ine/lx_loader" "./$(basename "$program")"
