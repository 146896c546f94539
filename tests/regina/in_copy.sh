#!/bin/sh
# Runs COMMAND in RUNDIR, a fresh copy of the folder FROM: the real-
# interpreter tiers run programs from copies, so that what a run leaves
# behind (2ine's DLL links among it) never lands in the source tree.
#   in_copy.sh FROM RUNDIR COMMAND [ARG...]
set -eu
from=$1 run=$2
shift 2
rm -rf "$run"
mkdir -p "$run"
cp -R "$from"/. "$run/"
cd "$run"
exec "$@"
