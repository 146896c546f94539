# run_rexx LIBRARY_DIR PROGRAM [ARG...], for the documentation tests:
# runs PROGRAM, a REXX program of the current folder, in Debian's regina
# with this build's library on LD_LIBRARY_PATH, or, when KOVANE_RUN_REXX
# is set, through that command line (a real-interpreter tier's
# tests/regina/run.sh, which finds its library itself). Sourced.
run_rexx() {
  run_rexx_libdir=$1
  shift
  if [ -n "${KOVANE_RUN_REXX:-}" ]; then
    $KOVANE_RUN_REXX "$@"
  else
    LD_LIBRARY_PATH="$run_rexx_libdir" regina "$@"
  fi
}
