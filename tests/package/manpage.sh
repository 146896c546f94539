#!/bin/sh
# The kovane(3) man page renders without a groff warning and has an entry
# for every function of the export table, the 13 REXX functions under
# their upper-case names and the six C functions by their prototypes, and
# for the three REXX functions that only arrloadfuncs registers, so the
# page cannot silently miss a function.
#   manpage.sh MANPAGE EXPORTS
set -eu
page=$1
exports=$2
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings" >&2
  echo "manpage.sh: groff warns about $page (above)" >&2
  exit 1
fi
missing=""
for entry in $(awk '!/^#/ && NF { print $2 ":" $3 }' "$exports"); do
  name=${entry%:*}
  case ${entry#*:} in
    rexx) pattern="^\\.IP $(echo "$name" | tr a-z A-Z)(" ;;
    *)    pattern="^\\.IP \"[^\"]*[ *]$name(" ;;
  esac
  grep -q "$pattern" "$page" || missing="$missing $name"
done
for name in ARRCOUNT ARRKEYS ARRERROR; do
  grep -q "^\\.IP $name(" "$page" || missing="$missing $name"
done
if [ -n "$missing" ]; then
  echo "manpage.sh: $page has no entry for:$missing" >&2
  exit 1
fi
echo "$page: renders cleanly, one entry per REXX and C function"
