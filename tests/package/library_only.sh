#!/bin/sh
# The library alone, as make builds it and as a package build without its
# checks does: it configures and builds with GoogleTest and Threads made
# unfindable (-DCMAKE_DISABLE_FIND_PACKAGE_...), which fails if either is
# looked for with REQUIRED, and it never looks for a test tool at all - no
# regina, valgrind or clang entry lands in its cache - nor registers a test.
#   library_only.sh WORKDIR
set -eu
. "$(dirname "$0")/workdir.sh" "$1"

fail() { echo "library_only.sh: $*" >&2; exit 1; }

echo "== make, GoogleTest and Threads unavailable"
make -C "$src" BUILD="$build" \
  CMAKE_ARGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_Threads=TRUE" \
  > "$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "the library-only build failed"; }
[ -f "$build/libkovane.so" ] || fail "no $build/libkovane.so"

looked=$(grep -E '^(REGINA|VALGRIND|KOVANE_CLANGXX|KOVANE_MINGW_OBJDUMP|GTest_DIR|GTEST_[A-Z_]*|Threads_[A-Z_]*)(:|-)' \
  "$build/CMakeCache.txt" || true)
[ -z "$looked" ] || fail "the library-only configure looked for test tools:
$looked"
# No test target was built, and none is registered.
for t in store_tests rexx_tests_regina client_c rexxhost; do
  [ ! -e "$build/$t" ] || fail "the library-only build built $t"
done
tests=$(cd "$build" && ctest -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" -eq 0 ] || fail "the library-only build registers $tests tests"
echo "library_only.sh: libkovane.so built, no test tool looked for"
