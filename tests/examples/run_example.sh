#!/bin/sh
# Runs one example program and compares what it prints with the expected
# output kept beside this script; the program must also exit 0.
#   run_example.sh EXPECTED COMMAND [ARG...]
set -eu
expected=$1
shift
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
status=0
"$@" > "$actual" 2>&1 || status=$?
if ! diff -u "$expected" "$actual"; then
  echo "run_example.sh: the output of '$*' differs from $expected (above)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "run_example.sh: '$*' exited with $status" >&2
  exit 1
fi
echo "output as expected: $*"
