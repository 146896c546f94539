#!/bin/sh
# Installs the Debian packages a make target needs, and only those that are
# missing. As root it runs apt-get (one update, one install); otherwise it
# prints the exact command for root to run and stops. For check it also
# makes sure dpkg knows the i386 architecture and apt has its package
# lists: the 32-bit tests run on libc6:i386 (the loader at
# /lib/ld-linux.so.2) and on Debian's i386 Regina, which
# tools/i386_regina.sh downloads and unpacks without installing it, and the
# Windows DLLs' tests run under wine32:i386 and wine64. So it does for
# bench, whose 32-bit store_bench links i386 Google Benchmark and Abseil's
# i386 runtime libraries (its development package would remove the amd64
# one), and whose 32-bit old-against-new run loads libraries built against
# that unpacked Regina. With
# --list it only prints the target's packages, one a line (the README's
# lists are checked against these).
#   tools/deps.sh [--list] check|demo|bench|fuzz|win32|win64
#
# Plain make (and make install) needs only cmake, g++ and libregina3-dev;
# the test tools are looked for only by make check's build.
set -eu

list=""
if [ "${1:-}" = --list ]; then
  list=yes
  shift
fi
target=${1:-check}
case "$target" in
  demo)  want="cmake g++ libregina3-dev regina-rexx wamerican" ;;
  check) want="cmake g++ libregina3-dev regina-rexx libgtest-dev locales valgrind
               clang libclang-rt-14-dev g++-multilib libc6:i386
               g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686
               g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix
               binutils-mingw-w64-x86-64 wine wine32:i386 wine64
               build-essential debhelper dpkg-dev fakeroot pkg-config groff-base" ;;
  bench) want="cmake g++ g++-multilib libregina3-dev regina-rexx libbenchmark-dev valgrind
               wamerican gnuplot-nox time libboost1.81-dev libabsl-dev robin-map-dev
               libc6:i386 libbenchmark-dev:i386 libabsl20220623:i386" ;;
  fuzz)  want="cmake g++ libregina3-dev libgtest-dev clang libclang-rt-14-dev" ;;
  win32) want="cmake g++-mingw-w64-i686 binutils-mingw-w64-i686 libregina3-dev" ;;
  win64) want="cmake g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libregina3-dev" ;;
  *) echo "deps.sh: unknown target '$target'" >&2; exit 2 ;;
esac
if [ -n "$list" ]; then
  printf '%s\n' $want
  exit 0
fi

add_i386=""
update=""
if [ "$target" = check ] || [ "$target" = bench ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    add_i386="dpkg --add-architecture i386"
    update=yes
  elif ! apt-cache show libregina3:i386 >/dev/null 2>&1; then
    update=yes
  fi
fi

missing=""
for pkg in $want; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && [ -z "$update" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  cmd="apt-get update"
  [ -z "$add_i386" ] || cmd="$add_i386 && $cmd"
  [ -z "$missing" ] || cmd="$cmd && apt-get install -y$missing"
  if [ -n "$missing" ]; then
    echo "deps.sh: make $target needs these Debian packages:$missing" >&2
  fi
  if [ -n "$add_i386" ]; then
    echo "deps.sh: make $target needs the i386 architecture added to dpkg" >&2
  elif [ -z "$missing" ]; then
    echo "deps.sh: apt has no i386 package lists yet" >&2
  fi
  echo "Run as root:" >&2
  echo "  $cmd" >&2
  exit 1
fi
if [ -n "$add_i386" ]; then
  echo "deps.sh: $add_i386"
  $add_i386
fi
apt-get update
[ -z "$missing" ] && exit 0
echo "deps.sh: installing$missing"
DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
