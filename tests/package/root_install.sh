#!/bin/sh
# make install and make uninstall run as root in a tree that another user
# builds in: a copy of the sources owned by the nobody user, who runs make
# there first. After root's make install, and again after root's make
# uninstall, no file in the tree belongs to root, and in between the user
# can still make install into a prefix of their own, which rewrites the
# files root's install wrote into build/. Needs root: as anyone else it
# says so and exits 77, which ctest reports as skipped.
#   root_install.sh WORKDIR
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root - it runs make install as root in a tree that another user owns"
  exit 77
fi
. "$(dirname "$0")/workdir.sh" "$1"

fail() { echo "root_install.sh: $*" >&2; exit 1; }
uid=$(id -u nobody)
gid=$(id -g nobody)
# The tree lies under /tmp, which the user can reach whatever the path of
# WORKDIR; root's prefix lies in WORKDIR.
tree=$(mktemp -d /tmp/kovane-owned.XXXXXX)
trap 'rm -rf "$tree"' EXIT
as_user() {
  HOME="$tree" setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
}
# make ARGS... in the copy, its output in LOG; as_user before make runs it
# as the tree's owner.
run_make() {
  log="$work/$1.log"; shift
  "$@" -C "$tree/src" > "$log" 2>&1 || { cat "$log" >&2; fail "$* failed"; }
}
root_files() { find "$tree" -user 0 | sed -n '1,20p'; }

mkdir "$tree/src"
"$src/tools/copy_tree.sh" "$src" "$tree/src"
chown -R "$uid:$gid" "$tree"

echo "== make, as nobody"
run_make build as_user make
[ -z "$(root_files)" ] || fail "the user's own make left root's files?"

echo "== make install PREFIX=$work/prefix, as root"
run_make install make install PREFIX="$work/prefix"
[ -f "$work/prefix/include/kovane.h" ] || fail "root's make install installed nothing"
left=$(root_files)
[ -z "$left" ] || fail "root's make install left files of root's in the tree:
$left"

echo "== make install PREFIX=$tree/own, as nobody"
run_make own as_user make install PREFIX="$tree/own"
[ -f "$tree/own/include/kovane.h" ] || fail "the user's make install installed nothing"

echo "== make uninstall, as root"
run_make uninstall make uninstall
[ ! -e "$tree/own/include/kovane.h" ] || fail "root's make uninstall left the user's install"
left=$(root_files)
[ -z "$left" ] || fail "root's make uninstall left files of root's in the tree:
$left"
echo "root_install.sh: root's install and uninstall left the tree to its owner"
