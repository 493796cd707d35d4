#!/bin/sh
# A reinstall over an installed game keeps the players' score file and restores the other files.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$WORK"
mkdir -p "$WORK"
destdir="$WORK/root"
DESTDIR="$destdir" cmake --install "$BUILD_DIR" > "$WORK/first.log" || fail "first install failed"

data_dir=$(help_data_dir "$destdir$(installed_gamedir)/brakon")
scores="$destdir${data_dir}brakon.scores"
expect_bytes "$scores" 00000000

# 12 kills and 1200 points, as the game writes them.
printf '\000\014\004\260' > "$scores"
rm "$destdir${data_dir}bitmaps.png"

DESTDIR="$destdir" cmake --install "$BUILD_DIR" > "$WORK/second.log" || fail "reinstall failed"
expect_bytes "$scores" 000c04b0
grep -q -F "Keeping: $scores" "$WORK/second.log" || fail "the reinstall does not say it kept $scores"
cmp -s "$BUILD_DIR/data/bitmaps.png" "$destdir${data_dir}bitmaps.png" ||
    fail "the reinstall did not restore bitmaps.png"

# A score file the player removed comes back empty.
rm "$scores"
DESTDIR="$destdir" cmake --install "$BUILD_DIR" > "$WORK/third.log" || fail "third install failed"
expect_bytes "$scores" 00000000
