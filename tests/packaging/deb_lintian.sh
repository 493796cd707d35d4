#!/bin/sh
# lintian, as Debian's archive runs it and with its pedantic tags too, finds nothing to say
# about the package.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$WORK"
mkdir -p "$WORK"
lintian --fail-on error,warning,pedantic --display-info --pedantic --display-experimental \
    --show-overrides "$DEB_DIR/brakon.deb" > "$WORK/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$WORK/lintian.txt")"
# Anything else it says (informational and experimental tags) is worth a look too; an
# override would show as O: with its justification beside it in the package.
grep -E '^[EWIPX]: ' "$WORK/lintian.txt" && fail "lintian has tags for the package"
echo "lintian: no tags"
