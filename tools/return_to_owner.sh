#!/bin/sh
# Run as root in a source tree that another user owns - the usual make,
# then sudo make install - make install, make uninstall and make deb write
# into that user's build directory: the install manifest, kovane.pc, and
# whatever a reconfigure or rebuild touches. This gives every file and
# directory that root owns under the DIRs back to the owner of the source
# tree, so that the user's next make can rewrite them. Run by anyone but
# root, or in a tree that root owns, it does nothing.
#   tools/return_to_owner.sh DIR...
set -eu
[ "$(id -u)" -eq 0 ] || exit 0
here=$(cd "$(dirname "$0")/.." && pwd)
owner=$(stat -c %u:%g "$here")
[ "${owner%%:*}" -ne 0 ] || exit 0
for dir in "$@"; do
  [ -e "$dir" ] || continue
  find "$dir" -user 0 -exec chown -h "$owner" {} +
done
