#!/bin/sh
# Copies the source tree SRC into the existing directory DEST as a build
# from it should see it: the tracked files and the untracked ones that are
# not ignored, as the working tree has them, so build directories stay out.
# Outside a git checkout: everything but .git and the build directories.
#   tools/copy_tree.sh SRC DEST
set -eu
src=$1 dest=$2
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    (cd "$src" && tar --null --files-from=- --ignore-failed-read -cf -) |
    tar -C "$dest" -xf -
else
  tar -C "$src" --exclude=./build --exclude='./build-*' --exclude=./.git \
    -cf - . | tar -C "$dest" -xf -
fi
