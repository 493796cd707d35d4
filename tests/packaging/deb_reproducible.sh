#!/bin/sh
# The Debian package is reproducible: the same sources, copied elsewhere with other file times
# and built in another build tree at another moment, make a package equal byte for byte to the
# one the other package checks use; and every time recorded in it is the date of the newest
# changelog entry.
set -eu
. "$(dirname "$0")/common.sh"

first="$DEB_DIR/brakon.deb"
rm -rf "$WORK"
mkdir -p "$WORK/source"

# What a package records of time: the ar members, and every member of control.tar and
# data.tar, in UTC.
recorded_times() {
    TZ=UTC ar tv "$1" | sed 's/^.* \([A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]* [0-9]*\) .*$/ar \1/'
    for part in ctrl-tarfile fsys-tarfile; do
        dpkg-deb --$part "$1" | TZ=UTC tar tv --full-time |
            awk -v part=$part '{ print part, $4, $5 }'
    done
}
epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$SOURCE_DIR/dist/debian/changelog" -S Timestamp)}
ar_time=$(TZ=UTC date -d "@$epoch" '+%b %e %H:%M %Y')
tar_time=$(TZ=UTC date -d "@$epoch" '+%F %T')
recorded_times "$first" | sort -u > "$WORK/times.txt"
printf '%s\n' "ar $ar_time" "ctrl-tarfile $tar_time" "fsys-tarfile $tar_time" |
    cmp -s - "$WORK/times.txt" ||
    fail "the package's times are not all the changelog's ($tar_time UTC): $(cat "$WORK/times.txt")"

# The sources as they are here (changed or not, without what git ignores, such as build trees),
# every file dated to one moment long before the checkout's own times.
if git -C "$SOURCE_DIR" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$SOURCE_DIR" ls-files -z --cached --others --exclude-standard > "$WORK/files"
    tar -C "$SOURCE_DIR" --null -T "$WORK/files" --ignore-failed-read -cf - 2> /dev/null
else
    tar -C "$SOURCE_DIR" --exclude=./build --exclude='./build-*' --exclude=./node_modules \
        --exclude='*.bmp' -cf - .
fi | tar -C "$WORK/source" -xf -
find "$WORK/source" -exec touch -h -d '2001-02-03 04:05:06 UTC' {} +

JOBS=4 "$WORK/source/scripts/build-deb.sh" "$WORK/elsewhere" > "$WORK/build.log" 2>&1 ||
    fail "the second build failed: $(tail -n 30 "$WORK/build.log")"
set -- "$WORK/elsewhere"/brakon_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "the second build wrote no single brakon_*.deb: $*"
second=$1

# Every member with its time, and the unpacked package.
describe() {
    {
        TZ=UTC ar tv "$1"
        dpkg-deb --ctrl-tarfile "$1" | TZ=UTC tar tv --full-time
        dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar tv --full-time
    } > "$WORK/$2.txt"
    dpkg-deb --raw-extract "$1" "$WORK/$2"
}
if ! cmp "$first" "$second" > "$WORK/cmp.txt" 2>&1; then
    describe "$first" first
    describe "$second" second
    fail "two builds of the same sources differ: $(cat "$WORK/cmp.txt")
Members (- $first, + $second):
$(diff -u "$WORK/first.txt" "$WORK/second.txt" | tail -n +3)
Files:
$(diff -r -q --no-dereference "$WORK/first" "$WORK/second")"
fi
echo "$first and $second are the same $(wc -c < "$first") bytes"
