#!/bin/sh
# make uninstall with a DESTDIR, from a build directory of its own:
# - a staged install whose DESTDIR is the start of the prefix's own text
#   (PREFIX=W/dx, DESTDIR=W/d) is uninstalled from the stage, and the live
#   install in W/dx, made before it, keeps every file;
# - a relative DESTDIR, given to make install and make uninstall alike,
#   names the same stage for both, so the uninstall empties it;
# - an uninstall with a DESTDIR under which none of the installed files is
#   found fails and keeps the manifest, so the right DESTDIR still works.
#   uninstall.sh WORKDIR
set -eu
. "$(dirname "$0")/workdir.sh" "$1"
manifest="$build/install_manifest.txt"

fail() { echo "uninstall.sh: $*" >&2; exit 1; }
files_under() { (cd "$1" && find . ! -type d | sort); }
# make TARGET ARGS... in the source tree, its output in LOG; fails the test
# with the output shown when the make fails.
run_make() {
  log="$work/$1.log"; shift
  make -C "$src" BUILD="$build" "$@" > "$log" 2>&1 ||
    { cat "$log" >&2; fail "make $* failed"; }
}

echo "== PREFIX=$work/dx, then DESTDIR=$work/d"
run_make live install PREFIX="$work/dx"
live=$(files_under "$work/dx")
[ "$(echo "$live" | wc -l)" -eq 11 ] || fail "the install into $work/dx gave
$live"
run_make staged install PREFIX="$work/dx" DESTDIR="$work/d"
[ "$(files_under "$work/d")" = "$(echo "$live" | sed "s|^\./|./${work#/}/dx/|")" ] ||
  fail "the staged install did not put the same files under $work/d"
run_make unstaged uninstall DESTDIR="$work/d"
[ -z "$(files_under "$work/d")" ] || fail "make uninstall DESTDIR=$work/d left
$(files_under "$work/d")"
[ "$(files_under "$work/dx")" = "$live" ] ||
  fail "make uninstall DESTDIR=$work/d removed files of the live install in $work/dx"
echo "the stage is empty and the live install untouched"

# A DESTDIR relative to the source tree, where make runs.
rel=$(realpath --relative-to="$src" "$work/rel")
case $rel in /*) fail "no relative path from $src to $work/rel" ;; esac
echo "== DESTDIR=$rel"
run_make relative install PREFIX=/opt/kovane DESTDIR="$rel"
[ -f "$work/rel/opt/kovane/include/kovane.h" ] || fail "make install DESTDIR=$rel did not install under $work/rel"
run_make unrelative uninstall DESTDIR="$rel"
[ -z "$(files_under "$work/rel")" ] || fail "make uninstall DESTDIR=$rel left
$(files_under "$work/rel")"
[ ! -e "$manifest" ] || fail "the manifest is still there after a full uninstall"
echo "installed and uninstalled with a relative DESTDIR"

echo "== DESTDIR=$work/s, then uninstall with DESTDIR=$work/wrong"
run_make stage install PREFIX=/opt/kovane DESTDIR="$work/s"
if make -C "$src" BUILD="$build" uninstall DESTDIR="$work/wrong" > "$work/wrong.log" 2>&1; then
  cat "$work/wrong.log" >&2
  fail "make uninstall succeeded with a DESTDIR holding none of the files"
fi
grep -q "None of the 11 files" "$work/wrong.log" ||
  { cat "$work/wrong.log" >&2; fail "make uninstall did not say why it failed"; }
[ -f "$manifest" ] || fail "the failed uninstall removed the manifest"
[ "$(files_under "$work/s" | wc -l)" -eq 11 ] || fail "the failed uninstall removed staged files"
run_make unstage uninstall DESTDIR="$work/s"
[ -z "$(files_under "$work/s")" ] || fail "make uninstall DESTDIR=$work/s left files"
echo "uninstall.sh: absolute, prefix-like and relative DESTDIRs; a wrong one fails"
