#!/bin/sh
# Installs the Debian packages a make target needs, and only those that are
# missing. As root it runs apt-get (one update, one install); otherwise it
# prints the exact command to run and stops. For check it also makes sure
# dpkg knows the i386 architecture and apt has its package lists: the 32-bit
# tests run on libc6:i386 (the loader at /lib/ld-linux.so.2) and on Debian's
# i386 Regina, which tools/i386_regina.sh downloads and unpacks without
# installing it.
#   tools/deps.sh check|demo|bench|win32
set -eu

case "${1:-check}" in
  demo)  want="cmake g++ libgtest-dev libregina3-dev regina-rexx wamerican" ;;
  check) want="cmake g++ clang libclang-rt-14-dev g++-multilib libc6:i386 libgtest-dev libregina3-dev regina-rexx locales valgrind
               g++-mingw-w64-i686 binutils-mingw-w64-i686
               build-essential debhelper dpkg-dev fakeroot pkg-config groff-base" ;;
  win32) want="cmake g++-mingw-w64-i686 binutils-mingw-w64-i686 libregina3-dev" ;;
  bench) want="cmake g++ libgtest-dev libbenchmark-dev libregina3-dev regina-rexx valgrind
               wamerican gnuplot-nox time" ;;
  *) echo "deps.sh: unknown target '$1'" >&2; exit 2 ;;
esac

add_i386=""
update=""
if [ "${1:-check}" = check ]; then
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
  if [ -n "$add_i386" ]; then
    echo "kovane's 32-bit tests need the i386 architecture. Add it with:" >&2
    echo "  sudo $add_i386" >&2
  fi
  if [ -n "$missing" ]; then
    echo "kovane needs these Debian packages:$missing" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
  else
    echo "apt has no i386 package lists yet. Fetch them with:" >&2
    echo "  sudo apt-get update" >&2
  fi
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
