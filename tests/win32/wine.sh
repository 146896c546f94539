#!/bin/sh
# Runs the Windows test programs under Wine, in a prefix of the build tree,
# never ~/.wine: a 32-bit prefix for win32 and a 64-bit one for win64, so
# that each has a server of its own; Wine's debug output off, and nothing
# written into $HOME (no Mono or Gecko installer, no menu entries). The
# first Wine program of a prefix starts Wine's services, which inherit its
# output and would keep ctest waiting for them to end; so "start", ctest's
# setup fixture, starts the prefix's server (it stays 600 s after its last
# client, so it serves the whole run: a program started while a server is
# going away can fail with "recvmsg: Connection reset by peer") and boots
# the prefix with all output on /dev/null, and "stop", the cleanup fixture,
# ends the server and every Wine process of the prefix. "run" passes the
# program's exit code on, which Wine cuts to 8 bits; its output has CRLF
# line ends.
#   wine.sh win32|win64 PREFIX start | stop | run PROGRAM [ARG...]
set -eu
if [ $# -lt 3 ]; then
  echo "usage: wine.sh win32|win64 PREFIX start|stop|run PROGRAM [ARG...]" >&2
  exit 2
fi
WINEARCH=$1
WINEPREFIX=$2
action=$3
shift 3
case $WINEARCH in
  win32|win64) ;;
  *) echo "wine.sh: unknown Windows '$WINEARCH'" >&2; exit 2 ;;
esac
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES

case $action in
  start)
    for program in wine wineserver; do
      if ! command -v $program >/dev/null; then
        echo "wine.sh: no $program program: make check needs Wine (tools/deps.sh check)" >&2
        exit 1
      fi
    done
    mkdir -p "$WINEPREFIX"
    # Fails when a server already runs for this prefix, which serves as well.
    wineserver -p600 </dev/null >/dev/null 2>&1 || true
    if ! wine wineboot </dev/null >/dev/null 2>&1; then
      echo "wine.sh: wineboot failed in $WINEPREFIX (are wine, wine32:i386 and wine64 installed?)" >&2
      exit 1
    fi
    echo "$(wine --version) ready in $WINEPREFIX" ;;
  stop)
    # Fails when no server runs, which is as good.
    wineserver -k </dev/null >/dev/null 2>&1 || true ;;
  run)
    exec wine "$@" ;;
  *)
    echo "wine.sh: unknown action '$action'" >&2
    exit 2 ;;
esac
