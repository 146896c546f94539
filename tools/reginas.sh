#!/bin/sh
# Prints the Regina interpreters that make demo and make bench compare,
# one line each, "regina|LD_LIBRARY_PATH|version", the version as the
# interpreter's PARSE VERSION gives it, read with that library path:
# Debian's regina, and, when KOVANE_REGINA names a Regina built by hand
# (its bin/regina and lib/, as the real-interpreter tests take it), that
# one, with its own libregina ahead of Debian's, whose file name it shares.
#   tools/reginas.sh BUILD
set -eu
build=$(cd "$1" && pwd)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'parse version v\nsay v\n' > "$probe/version.rexx"
line() { # regina libs
  echo "$1|$2|$(LD_LIBRARY_PATH=$2 "$1" "$probe/version.rexx")"
}
line "$(command -v regina)" "$build"
if [ -n "${KOVANE_REGINA:-}" ]; then
  if [ ! -x "$KOVANE_REGINA/bin/regina" ]; then
    echo "reginas.sh: KOVANE_REGINA ($KOVANE_REGINA) holds no bin/regina" >&2
    exit 1
  fi
  line "$KOVANE_REGINA/bin/regina" "$build:$KOVANE_REGINA/lib"
fi
