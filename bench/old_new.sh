#!/bin/sh
# Times this tree's libkovane.so against the one of a git revision, in 64
# and in 32 bits, with old_new_bench. The baseline (argument, else
# KOVANE_BASELINE, else HEAD) is checked out into a temporary worktree
# under BUILD/old_new, whose release builds of the library target alone go
# beside it (baseline64, baseline32) and are kept for the next run of the
# same commit; the worktree is removed when the script ends, whatever
# happens. The new side is BUILD/libkovane.so, as make built it, and a
# -m32 build of this tree's library in BUILD/old_new/new32. The 32-bit
# libraries link Debian's i386 Regina, unpacked by tools/i386_regina.sh.
# OLD_NEW_ARGS is passed to old_new_bench (for instance "-n 10000000" for
# ten million decimal and customer keys, or "-r 9").
#   bench/old_new.sh BUILD [REVISION]
set -eu

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: bench/old_new.sh BUILD [REVISION]" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
rev=${2:-${KOVANE_BASELINE:-HEAD}}
commit=$(git -C "$src" rev-parse --verify "$rev^{commit}")
work=$build/old_new
tree=$work/baseline-src
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$work"

"$src/tools/i386_regina.sh" "$work/i386-regina" >"$work/i386-regina.log" 2>&1 ||
  { cat "$work/i386-regina.log" >&2; exit 1; }
regina_root=$work/i386-regina/root
# As make check's 32-bit sub-build is configured: KOVANE_M32_LIBRARY keeps
# the build-tree Regina out of the installable package.
m32_args="-DKOVANE_M32_LIBRARY=ON -DKOVANE_REGINA_ROOT=$regina_root
  -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32"

# library SOURCE DIR [CMAKE_ARGS...]: a release build of the library target.
library() {
  s=$1; d=$2; shift 2
  cmake -S "$s" -B "$d" -DCMAKE_BUILD_TYPE=Release "$@" >"$d.log" 2>&1 &&
    cmake --build "$d" -j "$jobs" --target kovane >>"$d.log" 2>&1 ||
    { cat "$d.log" >&2; echo "old_new.sh: building $d failed" >&2; exit 1; }
}

remove_tree() {
  if [ -e "$tree" ]; then
    git -C "$src" worktree remove --force "$tree" || rm -rf "$tree"
  fi
}

if [ "$(cat "$work/baseline.commit" 2>/dev/null)" != "$commit" ]; then
  trap remove_tree EXIT
  remove_tree
  rm -rf "$work/baseline64" "$work/baseline32" "$work/baseline.commit"
  git -C "$src" worktree add -f --detach "$tree" "$commit" >/dev/null 2>&1
  echo "old_new.sh: building the baseline, $rev ($commit)"
  mkdir -p "$work/baseline64" "$work/baseline32"
  library "$tree" "$work/baseline64"
  # shellcheck disable=SC2086 # one argument a word
  library "$tree" "$work/baseline32" $m32_args
  echo "$commit" >"$work/baseline.commit"
  remove_tree
  trap - EXIT
fi
mkdir -p "$work/new32"
# shellcheck disable=SC2086
library "$src" "$work/new32" $m32_args

echo "old_new.sh: baseline $rev ($commit) against this tree"
# shellcheck disable=SC2086
"$build/old_new_bench" ${OLD_NEW_ARGS:-} "$work/baseline64/libkovane.so" "$build/libkovane.so"
# shellcheck disable=SC2086
LD_LIBRARY_PATH=$regina_root/usr/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  "$build/old_new_bench_m32" ${OLD_NEW_ARGS:-} \
  "$work/baseline32/libkovane.so" "$work/new32/libkovane.so"
