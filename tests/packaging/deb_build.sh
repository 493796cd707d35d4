#!/bin/sh
# Builds the Debian source package and the binary packages as a packager does
# (scripts/build-deb.sh: dpkg-buildpackage on a copy of the sources) into a scratch directory,
# for the checks that need them. The suite's tests have run already: the package's own run of
# them is left out. The debhelper build tree is linked as BUILD_DIR.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$DEB_DIR"
mkdir -p "$DEB_DIR"
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" JOBS=4 "$SOURCE_DIR/scripts/build-deb.sh" \
    "$DEB_DIR" > "$DEB_DIR/build.log" 2>&1 ||
    fail "scripts/build-deb.sh failed: $(tail -n 30 "$DEB_DIR/build.log")"
# dpkg-source has nothing to warn about.
grep -E '^dpkg-source: warning' "$DEB_DIR/build.log" && fail "dpkg-source warned"
arch=$(dpkg --print-architecture)
set -- "$DEB_DIR"/brakon_*_"$arch".deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "the package build wrote no single brakon_*.deb: $*"
ln -s "$(basename "$1")" "$DEB_DIR/brakon.deb"
set -- "$DEB_DIR"/brakon_*_"$arch".changes
[ $# -eq 1 ] && [ -f "$1" ] || fail "the package build wrote no single .changes: $*"
ln -s "$(basename "$1")" "$DEB_DIR/brakon.changes"
set -- "$DEB_DIR"/brakon-*/obj-*/CMakeCache.txt
[ $# -eq 1 ] && [ -f "$1" ] || fail "the package build left no single build tree: $*"
ln -s "$(dirname "$1")" "$BUILD_DIR"
echo "built $(cd "$DEB_DIR" && ls brakon*.deb brakon*.dsc)"
