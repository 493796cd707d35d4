#!/bin/sh
# lintian as Debian's archive runs it, and with its pedantic, informational and experimental
# tags too, on the packages of a .changes file (the source package and the binary packages):
# fails on any tag, an override's included. Prints what lintian said.
#
#   scripts/lintian.sh PACKAGE.changes
#
# The one exception: the package follows the policy of the newest Debian release it is made for
# (Standards-Version in debian/control), which an older release's lintian does not know yet and
# reports as newer-standards-version. That tag alone is left out where this lintian's newest
# policy is older than the package's; everything else is checked on every release.
set -eu

changes=$1
standards=$(sed -n 's/^Standards-Version: *//p' "$(dirname "$0")/../debian/control")
known=$(sed -n 's/^ *"version" *: *"\([0-9.]*\)".*/\1/p' \
    /usr/share/lintian/data/debian-policy/releases.json | head -n 1)
set --
if [ -n "$known" ] && dpkg --compare-versions "$known" lt "$standards"; then
    echo "lintian knows policy $known, the package follows $standards: newer-standards-version left out"
    set -- --suppress-tags newer-standards-version
fi
status=0
lintian --pedantic --display-info --display-experimental --show-overrides \
    --fail-on error,warning,info,pedantic,experimental,override "$@" "$changes" > "$changes.lintian" 2>&1 ||
    status=$?
cat "$changes.lintian"
# "running with root privileges is not recommended" is no tag; every tag line is.
if [ $status -ne 0 ] || grep -q -E '^[EWIPXCO]: ' "$changes.lintian"; then
    echo "lintian has tags for $changes" >&2
    exit 1
fi
echo "lintian: no tags for $(basename "$changes")"
