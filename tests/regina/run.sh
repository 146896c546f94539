#!/bin/sh
# Runs PROGRAM, a REXX program of the current folder, with its arguments,
# in the Regina that stage.sh put in STAGE, against the library staged
# beside it, and passes its exit status on. KOVANE_REXX_RUNNER names the
# interpreter for programs that run cases in interpreters of their own,
# and REGINA_MACROS, a Linux path, is handed on in the interpreter's own
# form. Windows and OS/2 programs end lines with CR LF; the CRs are taken
# off, so output compares with Linux's. Under 2ine there is no command
# shell, so no runner is named; the stage's files are linked into the
# current folder, which must therefore be a scratch folder. os2-program
# runs an OS/2 program of its own in place of regina.exe, with the same
# DLLs at hand.
#   run.sh linux|win32|win64|os2 STAGE PROGRAM [ARG...]
#   run.sh os2-program STAGE OS2_PROGRAM [ARG...]
set -eu
tier=$1 stage=$2
shift 2
. "$stage/stage.env"

# The program's output, less CRs, on the streams it was written to.
run_crlf() {
  out=$(mktemp) err=$(mktemp)
  status=0
  "$@" > "$out" 2> "$err" < /dev/null || status=$?
  tr -d '\r' < "$out"
  tr -d '\r' < "$err" >&2
  rm -f "$out" "$err"
  return $status
}

case $tier in
  linux)
    LD_LIBRARY_PATH=$LIBRARY_PATH KOVANE_REXX_RUNNER=$REGINA
    export LD_LIBRARY_PATH KOVANE_REXX_RUNNER
    exec "$REGINA" "$@" ;;
  win32|win64)
    # Wine maps drive Z: to /.
    KOVANE_REXX_RUNNER="Z:$stage/regina.exe"
    export KOVANE_REXX_RUNNER
    [ -z "${REGINA_MACROS:-}" ] || export REGINA_MACROS="Z:$REGINA_MACROS"
    run_crlf "$WINE_SH" "$tier" "$WINEPREFIX" run "Z:$stage/regina.exe" "$@" ;;
  os2|os2-program)
    for f in "$stage"/*; do
      [ "$(basename "$f")" = stage.env ] || ln -sf "$f" .
    done
    unset KOVANE_REXX_RUNNER
    # 2ine's drive C: is /, and an OS/2 path takes backslashes.
    [ -z "${REGINA_MACROS:-}" ] ||
      export REGINA_MACROS="C:$(printf '%s' "$REGINA_MACROS" | tr / '\\')"
    program=./regina.exe
    if [ "$tier" = os2-program ]; then
      ln -sf "$1" .
      program=./$(basename "$1")
      shift
    fi
    # 2ine maps a program's objects at fixed addresses, which a randomised
    # heap now and then already holds.
    run_crlf setarch -R "$LX_LOADER" "$program" "$@" ;;
  *) echo "run.sh: unknown interpreter '$tier'" >&2; exit 2 ;;
esac
