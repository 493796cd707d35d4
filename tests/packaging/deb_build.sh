#!/bin/sh
# Builds the Debian package as a packager does (scripts/build-deb.sh, a build tree of its own)
# into a scratch directory, for the checks that need it.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$DEB_DIR"
mkdir -p "$DEB_DIR"
JOBS=4 "$SOURCE_DIR/scripts/build-deb.sh" "$BUILD_DIR" > "$DEB_DIR/build.log" 2>&1 ||
    fail "scripts/build-deb.sh failed: $(tail -n 30 "$DEB_DIR/build.log")"
set -- "$BUILD_DIR"/brakon_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "the package build wrote no single brakon_*.deb: $*"
ln -s "$1" "$DEB_DIR/brakon.deb"
echo "built $1"
