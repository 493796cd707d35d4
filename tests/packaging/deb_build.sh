#!/bin/sh
# Builds the Debian package with CPack into a scratch directory, for the checks that need it.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$DEB_DIR"
mkdir -p "$DEB_DIR"
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$DEB_DIR" > "$DEB_DIR/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(cat "$DEB_DIR/cpack.log")"
set -- "$DEB_DIR"/brakon_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack wrote no single brakon_*.deb: $*"
ln -s "$1" "$DEB_DIR/brakon.deb"
echo "built $1"
