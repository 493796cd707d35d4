#!/bin/sh
# lintian, as Debian's archive runs it and with its pedantic, informational and experimental
# tags too, finds nothing to say about the source package and the binary packages.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$WORK"
mkdir -p "$WORK"
# lintian refuses nothing as root but says it would rather not run so.
lintian --fail-on error,warning,info,pedantic --display-info --pedantic --display-experimental \
    --show-overrides "$DEB_DIR/brakon.changes" > "$WORK/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$WORK/lintian.txt")"
# An override would show as O: with its justification beside it in debian/.
grep -E '^[EWIPXO]: ' "$WORK/lintian.txt" && fail "lintian has tags for the packages"
echo "lintian: no tags"
