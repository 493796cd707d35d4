#!/bin/sh
# The version being built and its release date are the same in the Debian changelog, the
# AppStream metainfo and the manual page.
set -eu
. "$(dirname "$0")/common.sh"

changelog="$SOURCE_DIR/debian/changelog"
metainfo="$SOURCE_DIR/dist/$APP_ID.metainfo.xml"
manual="$SOURCE_DIR/dist/brakon.6.in"

[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$VERSION" ] ||
    fail "the changelog's latest version is not $VERSION"
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)

release=$(grep -F "<release version=\"$VERSION\"" "$metainfo") ||
    fail "the metainfo has no release $VERSION"
metainfo_date=$(printf '%s\n' "$release" | sed -n 's/.* date="\([0-9-]*\)".*/\1/p')
# The newest release comes first.
grep -m 1 -F '<release ' "$metainfo" | grep -q -F "version=\"$VERSION\"" ||
    fail "release $VERSION is not the metainfo's newest"

manual_date=$(date -u -d "$(sed -n 's/^\.Dd //p' "$manual")" +%F)

[ "$changelog_date" = "$metainfo_date" ] && [ "$changelog_date" = "$manual_date" ] ||
    fail "release dates differ: changelog $changelog_date, metainfo $metainfo_date, manual page $manual_date"
echo "$VERSION released $changelog_date"
