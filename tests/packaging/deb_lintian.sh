#!/bin/sh
# lintian, as Debian's archive runs it and with its pedantic, informational and experimental
# tags too, finds nothing to say about the source package and the binary packages
# (scripts/lintian.sh).
set -eu
. "$(dirname "$0")/common.sh"

"$SOURCE_DIR/scripts/lintian.sh" "$DEB_DIR/brakon.changes" || fail "lintian has tags"
