#!/bin/sh
# The shared library exports the 19 names of the export table and nothing
# else.   linux_exports.sh LIBRARY
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
want=$(grep -v '^#' "$here/exports/exports.txt" | awk 'NF {print $2}' | sort)
got=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
if [ "$want" != "$got" ]; then
  echo "exports differ from exports/exports.txt:" >&2
  printf '%s\n' "$want" > /tmp/want.$$; printf '%s\n' "$got" > /tmp/got.$$
  diff /tmp/want.$$ /tmp/got.$$ >&2 || true
  rm -f /tmp/want.$$ /tmp/got.$$
  exit 1
fi
echo "19 exports, as the table lists them"
