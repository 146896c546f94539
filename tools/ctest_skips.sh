#!/bin/sh
# Prints, after a ctest run in BUILD, every test that skipped itself and
# why: such a test (one that needs root, run by anyone else) writes its
# reason on a line that starts with "SKIPPED: " and exits 77, which ctest
# counts as skipped without showing the reason.
#   tools/ctest_skips.sh BUILD
set -eu
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
  /^SKIPPED: / {
    if (!n++) print "Skipped tests, and why:"
    print "  " name ": " substr($0, 10)
  }
' "$log"
