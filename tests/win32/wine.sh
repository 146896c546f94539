#!/bin/sh
# Runs the Windows test programs under Wine, in a prefix of the build tree,
# never ~/.wine: 32-bit, Wine's debug output off, and nothing written into
# $HOME (no Mono or Gecko installer, no menu entries). The first Wine
# program of a prefix starts Wine's services, which inherit its output and
# would keep ctest waiting for them to end; so "start", ctest's setup
# fixture, starts the server (it stays 600 s after its last client) and
# boots the prefix with all output on /dev/null, and "stop", the cleanup
# fixture, ends the server and every Wine process of the prefix. "run"
# passes the program's exit code on, which Wine cuts to 8 bits; its output
# has CRLF line ends.
#   wine.sh PREFIX start | stop | run PROGRAM [ARG...]
set -eu
if [ $# -lt 2 ]; then
  echo "usage: wine.sh PREFIX start|stop|run PROGRAM [ARG...]" >&2
  exit 2
fi
WINEPREFIX=$1
action=$2
shift 2
WINEARCH=win32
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
      echo "wine.sh: wineboot failed in $WINEPREFIX (are wine and wine32:i386 installed?)" >&2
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
