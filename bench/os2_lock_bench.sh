#!/bin/sh
# make bench's OS/2 part: builds the OS/2 programs with Open Watcom into
# BUILD/os2-bench and runs the lock measurement under 2ine, when WATCOM and
# KOVANE_2INE name the tools (see the README); otherwise says it did not.
#   bench/os2_lock_bench.sh BUILD
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
if ! "$src/tools/os2_tools.sh" all 2>/dev/null; then
  echo "OS/2 lock measurement not run: WATCOM and KOVANE_2INE do not name Open Watcom and 2ine"
  exit 0
fi
dir=$1/os2-bench
PATH="$WATCOM/binl64:$WATCOM/binl:$PATH"
export PATH
cmake -S "$src" -B "$dir" -DKOVANE_OS2_DLL=ON -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/openwatcom-os2.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target os2lockbench >/dev/null
"$src/tests/os2/native/run_2ine.sh" "$KOVANE_2INE" "$dir/run" "$dir/os2lockbench.exe"
