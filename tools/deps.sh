#!/bin/sh
# Installs the Debian packages a make target needs, and only those that are
# missing. As root it runs apt-get (one update, one install); otherwise it
# prints the exact command to run and stops.
#   tools/deps.sh check|demo|bench|win32
set -eu

case "${1:-check}" in
  demo)  want="cmake g++ libregina3-dev regina-rexx wamerican" ;;
  check) want="cmake g++ g++-multilib libgtest-dev libregina3-dev regina-rexx locales
               g++-mingw-w64-i686 binutils-mingw-w64-i686" ;;
  win32) want="cmake g++-mingw-w64-i686 binutils-mingw-w64-i686 libregina3-dev" ;;
  bench) want="cmake g++ libbenchmark-dev libregina3-dev regina-rexx valgrind" ;;
  *) echo "deps.sh: unknown target '$1'" >&2; exit 2 ;;
esac

missing=""
for pkg in $want; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "kovane needs these Debian packages:$missing" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y$missing" >&2
  exit 1
fi
echo "deps.sh: installing$missing"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
