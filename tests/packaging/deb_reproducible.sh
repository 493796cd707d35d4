#!/bin/sh
# The Debian package is reproducible as Debian checks it: the source package that deb_build
# made, unpacked elsewhere and built again by another build at another moment, in another
# directory, time zone, locale and umask, gives packages equal byte for byte to the first ones;
# and every time recorded in the package is the date of the newest changelog entry. Where they
# differ, diffoscope says where.
set -eu
. "$(dirname "$0")/common.sh"

first="$DEB_DIR/brakon.deb"
rm -rf "$WORK"
mkdir -p "$WORK"

# What a package records of time: the ar members, and every member of control.tar and
# data.tar, in UTC.
recorded_times() {
    TZ=UTC ar tv "$1" | sed 's/^.* \([A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]* [0-9]*\) .*$/ar \1/'
    for part in ctrl-tarfile fsys-tarfile; do
        dpkg-deb --$part "$1" | TZ=UTC tar tv --full-time |
            awk -v part=$part '{ print part, $4, $5 }'
    done
}
epoch=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Timestamp)
ar_time=$(TZ=UTC date -d "@$epoch" '+%b %e %H:%M %Y')
tar_time=$(TZ=UTC date -d "@$epoch" '+%F %T')
recorded_times "$first" | sort -u > "$WORK/times.txt"
printf '%s\n' "ar $ar_time" "ctrl-tarfile $tar_time" "fsys-tarfile $tar_time" |
    cmp -s - "$WORK/times.txt" ||
    fail "the package's times are not all the changelog's ($tar_time UTC): $(cat "$WORK/times.txt")"

# The source package, unpacked deeper down under another name, and built there as
# dpkg-buildpackage builds it.
set -- "$DEB_DIR"/brakon_*.dsc
[ $# -eq 1 ] || fail "no single source package: $*"
mkdir -p "$WORK/an/other"
dpkg-source --no-check -x "$1" "$WORK/an/other/tree" > "$WORK/unpack.log" 2>&1 ||
    fail "dpkg-source -x: $(cat "$WORK/unpack.log")"
(
    cd "$WORK/an/other/tree"
    umask 0002
    TZ=NZST-12NZDT LC_ALL=C DEB_BUILD_OPTIONS="nocheck parallel=4" dpkg-buildpackage -us -uc -b
) > "$WORK/build.log" 2>&1 || fail "the second build failed: $(tail -n 30 "$WORK/build.log")"

same=true
for deb in "$DEB_DIR"/*.deb; do
    [ -L "$deb" ] && continue
    second="$WORK/an/other/$(basename "$deb")"
    [ -f "$second" ] || fail "the second build made no $(basename "$deb")"
    if cmp -s "$deb" "$second"; then
        echo "$(basename "$deb"): the same $(wc -c < "$deb") bytes"
    else
        same=false
        echo "$(basename "$deb") differs (- $deb, + $second):"
        diffoscope --text - "$deb" "$second" | head -n 300 || :
    fi
done
$same || fail "two builds of the same source package differ"
