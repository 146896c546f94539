#!/bin/sh
# Prints the Regina interpreters that make demo and make bench compare,
# one line each, "regina|LD_LIBRARY_PATH": Debian's regina, and, when
# KOVANE_REGINA names a Regina built by hand (its bin/regina and lib/, as
# the real-interpreter tests take it), that one, with its own libregina
# ahead of Debian's, whose file name it shares.
#   tools/reginas.sh BUILD
set -eu
build=$(cd "$1" && pwd)
echo "$(command -v regina)|$build"
if [ -n "${KOVANE_REGINA:-}" ]; then
  if [ ! -x "$KOVANE_REGINA/bin/regina" ]; then
    echo "reginas.sh: KOVANE_REGINA ($KOVANE_REGINA) holds no bin/regina" >&2
    exit 1
  fi
  echo "$KOVANE_REGINA/bin/regina|$build:$KOVANE_REGINA/lib"
fi
