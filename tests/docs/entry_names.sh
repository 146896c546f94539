#!/bin/sh
# Every RxFuncAdd in the documentation (README.md, docs/reference.md, the
# Windows and OS/2 zips' READMEs, the kovane(3) man page) and in the
# examples, which the zips ship, names its entry point by the library's
# own export name, in lower case, as exports.txt lists it: OS/2 looks an
# entry up by its exact name, and other interpreters try the name as
# given and then upper-cased, never lower-cased, so only that spelling is
# found by all of them.
#   entry_names.sh SOURCE_DIR
set -eu
src=$(cd "$1" && pwd)
exports=$(grep -v '^#' "$src/exports/exports.txt" | awk 'NF { print $2 }')
status=0
count=0
for f in "$src/README.md" "$src"/docs/*.md "$src"/docs/*.txt "$src/docs/kovane.3" \
         "$src"/examples/*.rexx; do
  # The man page's quotes as the page shows them.
  sed 's/\\(aq/'"'"'/g' "$f" | grep -n -i "rxfuncadd[( ] *'[^']*', *'kovane', *'[^']*'" |
    sed "s/^\([0-9]*\):.*[Rr][Xx][Ff][Uu][Nn][Cc][Aa][Dd][Dd][( ] *'[^']*', *'kovane', *'\([^']*\)'.*/\1 \2/" \
    > "${TMPDIR:-/tmp}/entry_names.$$" || true
  while read -r line entry; do
    count=$((count + 1))
    if ! printf '%s\n' "$exports" | grep -qx "$entry"; then
      echo "entry_names.sh: $(basename "$f"):$line names the entry '$entry', not an export name" >&2
      status=1
    fi
  done < "${TMPDIR:-/tmp}/entry_names.$$"
done
rm -f "${TMPDIR:-/tmp}/entry_names.$$"
[ "$count" -ge 10 ] || { echo "entry_names.sh: only $count RxFuncAdd calls found" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "entry_names.sh: $count RxFuncAdd calls name their entries as the library exports them"
exit $status
