#!/bin/sh
# The REXX host turns how a program ended into its exit status: the
# program's result when it is a whole number from 0 to 255 (a failed
# summary() from tests/rexx/lib among them, found through REGINA_MACROS),
# 0 for a program that returns nothing, its arguments joined by blanks
# into one string, and 125 for everything else - a
# syntax error, a program that is not there, a result out of range or not a
# number. The REXX suite relies on this to fail when a program fails.
#   host_exits.sh HOST
set -eu
host=$1
lib=$(cd "$(dirname "$0")/../rexx/lib" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf '/* returns nothing */\nsay "ran"\n' > plain.rexx
printf '/* returns 3 */\nexit 3\n' > three.rexx
printf '/* returns its argument */\nparse arg a\nexit a\n' > echo.rexx
printf '/* returns the length of its argument string */\nparse arg a\nexit length(a)\n' > length.rexx
printf '/* a failed summary */\nexit summary("host", 2)\n' > failed.rexx
printf '/* a passed summary */\nexit summary("host", 0)\n' > passed.rexx
printf '/* error 35 */\nx = = 1\nexit 0\n' > syntax.rexx
printf '/* error 40 */\nexit left()\n' > builtin.rexx
printf '/* one past the range */\nexit 256\n' > big.rexx
printf '/* below the range */\nexit -1\n' > negative.rexx
printf '/* not a number */\nexit "ok"\n' > word.rexx

failures=0
expect() {
  want=$1
  shift
  set +e
  REGINA_MACROS=$lib "$host" "$@" >out.txt 2>&1
  got=$?
  set -e
  if [ "$got" -ne "$want" ]; then
    echo "FAIL rexxhost $*: exit status $got, want $want" >&2
    sed 's/^/  | /' out.txt >&2
    failures=$((failures + 1))
  fi
}

expect 0 ./plain.rexx
expect 3 ./three.rexx
expect 0 ./echo.rexx 0
expect 7 ./echo.rexx 7
expect 255 ./echo.rexx ' 255 '
expect 1 ./failed.rexx
expect 0 ./passed.rexx
expect 125 ./syntax.rexx
expect 125 ./builtin.rexx
expect 125 ./big.rexx
expect 125 ./negative.rexx
expect 125 ./word.rexx
expect 125 ./echo.rexx 1.5
expect 125 ./absent.rexx
expect 125
expect 125 ./echo.rexx 1 2
# Arguments joined by one blank each, as the regina executable joins them.
expect 4 ./length.rexx ab c

if [ "$failures" -ne 0 ]; then
  echo "rexxhost: $failures exit status check(s) failed" >&2
  exit 1
fi
echo "rexxhost: exit statuses as expected"
