#!/bin/sh
# Runs one libFuzzer target the way make check and make fuzz do: first it
# replays every seed file of the checked-in corpus, one run each, so a
# seed that once found a fault is tried again on every check; then it
# fuzzes for the given number of seconds. New inputs go to a working
# corpus under the build tree, never into the repository, and a failing
# input is kept under WORK/artifacts. Exits non-zero on any crash, leak or
# model mismatch.
#   fuzz/run.sh TARGET SEED_DIR WORK_DIR SECONDS
set -eu
target=$1 seeds=$2 work=$3 seconds=$4

mkdir -p "$work/corpus" "$work/artifacts"
echo "== replaying the seeds in $seeds"
"$target" -artifact_prefix="$work/artifacts/" "$seeds"/*
echo "== fuzzing for $seconds s"
exec "$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
