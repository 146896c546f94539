#!/bin/sh
# make uninstall, from a build directory of its own:
# - a staged install whose DESTDIR is the start of the prefix's own text
#   (PREFIX=W/dx, DESTDIR=W/d) is uninstalled from the stage, and the live
#   install in W/dx, made before it, keeps every file;
# - a relative DESTDIR, given to make install and make uninstall alike,
#   names the same stage for both, so the uninstall removes it;
# - an uninstall with a DESTDIR under which none of the installed files is
#   found fails and keeps the manifest, so the right DESTDIR still works;
# - the directories an install made go again once empty, a stage or
#   prefix that the install made among them, also after an install
#   repeated over the last one; a directory that was there before, and one
#   made by the install that holds a file of someone else's, stay.
#   uninstall.sh WORKDIR
set -eu
. "$(dirname "$0")/workdir.sh" "$1"
manifest="$build/install_manifest.txt"

fail() { echo "uninstall.sh: $*" >&2; exit 1; }
files_under() { (cd "$1" && find . ! -type d | sort); }
# Fails the test unless DIR, made by an install, is gone with it.
gone() { [ ! -e "$1" ] || fail "make uninstall $2 left
$(find "$1")"; }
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
gone "$work/d" "DESTDIR=$work/d"
[ "$(files_under "$work/dx")" = "$live" ] ||
  fail "make uninstall DESTDIR=$work/d removed files of the live install in $work/dx"
echo "the stage is gone and the live install untouched"

# A DESTDIR relative to the source tree, where make runs.
rel=$(realpath --relative-to="$src" "$work/rel")
case $rel in /*) fail "no relative path from $src to $work/rel" ;; esac
echo "== DESTDIR=$rel"
run_make relative install PREFIX=/opt/kovane DESTDIR="$rel"
[ -f "$work/rel/opt/kovane/include/kovane.h" ] || fail "make install DESTDIR=$rel did not install under $work/rel"
run_make unrelative uninstall DESTDIR="$rel"
gone "$work/rel" "DESTDIR=$rel"
[ ! -e "$manifest" ] || fail "the manifest is still there after a full uninstall"
[ ! -e "$build/install_created_dirs.txt" ] ||
  fail "the list of made directories is still there after a full uninstall"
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
gone "$work/s" "DESTDIR=$work/s"
echo "a wrong DESTDIR fails, and the right one still uninstalls"

# The prefix has an empty lib/pkgconfig and an empty share before the
# install; the install is made twice; a file of someone else's then goes
# into share/man/man3, which the install made.
own="$work/own"
echo "== PREFIX=$own, with directories of its own, installed twice"
mkdir -p "$own/lib/pkgconfig" "$own/share"
run_make own install PREFIX="$own"
run_make own-again install PREFIX="$own"
[ -d "$own/lib/cmake/kovane" ] && [ -d "$own/share/doc/kovane" ] ||
  fail "make install PREFIX=$own made no lib/cmake/kovane or share/doc/kovane"
echo other > "$own/share/man/man3/other.3"
run_make unown uninstall
got=$(cd "$own" && find . | sort)
want=".
./lib
./lib/pkgconfig
./share
./share/man
./share/man/man3
./share/man/man3/other.3"
[ "$got" = "$want" ] || fail "make uninstall left in $own
$got
instead of
$want"
echo "uninstall.sh: absolute, prefix-like and relative DESTDIRs; a wrong one fails; made directories go, others stay"
