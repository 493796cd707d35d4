#!/bin/sh
# The Debian package's control data and contents.
set -eu
. "$(dirname "$0")/common.sh"

deb="$DEB_DIR/brakon.deb"
SCORE_DIR=$(cache_value BRAKON_DEB_SCORE_DIR)
rm -rf "$WORK"
mkdir -p "$WORK"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = brakon ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "The Brakon developers <dev@brakon.invalid>" ] ||
    fail "Maintainer: $(field Maintainer)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: $(field Architecture)"
depends=$(field Depends)
[ "$depends" = "libsdl1.2debian (>= 1.2.15) | libsdl1.2-compat, libsdl-image1.2, libsdl-mixer1.2, libc6, libstdc++6, libgcc-s1" ] ||
    fail "Depends: $depends"
dpkg-deb -I "$deb" > "$WORK/info.txt"
grep -q -E ' postinst +#!/bin/sh$' "$WORK/info.txt" || fail "the package has no postinst"
grep -q -E ' postrm +#!/bin/sh$' "$WORK/info.txt" || fail "the package has no postrm"

# Contents, with the paths the install rules give them.
dpkg-deb -c "$deb" > "$WORK/contents.txt"
bindir=$(installed_bindir)
share=$PREFIX/$DATADIR
for path in "$bindir/brakon" \
    "${DATA_DIR}background.png" "${DATA_DIR}bitmaps.png" "${DATA_DIR}singlegunshot.wav" \
    "${DATA_DIR}bulletricochet.wav" "${DATA_DIR}explode.wav" "${DATA_DIR}gasp.wav" \
    "$PREFIX/$MANDIR/man6/brakon.6.gz" \
    "$share/applications/$APP_ID.desktop" "$share/metainfo/$APP_ID.metainfo.xml" \
    "$share/icons/hicolor/32x32/apps/brakon.png" "$share/icons/hicolor/64x64/apps/brakon.png" \
    "$share/icons/hicolor/128x128/apps/brakon.png" "$share/doc/brakon/copyright"
do
    grep -q -E "^-[rwx-]{9} root/root +[0-9]+ [0-9-]+ [0-9:]+ \.$path\$" "$WORK/contents.txt" ||
        fail "the package has no file $path owned by root"
done
grep -q -F " .${DATA_DIR}brakon.scores -> $SCORE_DIR/brakon.scores" "$WORK/contents.txt" ||
    fail "the package does not link ${DATA_DIR}brakon.scores to $SCORE_DIR/brakon.scores"
grep -q -E "^d.* \.$SCORE_DIR/\$" "$WORK/contents.txt" || fail "the package has no $SCORE_DIR"
grep -q -E "^-rwxr-xr-x .* \.$bindir/brakon\$" "$WORK/contents.txt" ||
    fail "the game is not executable"

# The packaged game looks for its data where the package puts it.
dpkg-deb -x "$deb" "$WORK/root"
data_dir=$(help_data_dir "$WORK/root$bindir/brakon")
[ "$data_dir" = "$DATA_DIR" ] || fail "the packaged game looks for its data in $data_dir"
file -b "$WORK/root$bindir/brakon" | grep -q ', stripped' || fail "the packaged game is not stripped"

# Every library package that dpkg-shlibdeps finds for the game is among the dependencies.
mkdir -p "$WORK/shlibdeps/debian"
: > "$WORK/shlibdeps/debian/control"
(cd "$WORK/shlibdeps" && dpkg-shlibdeps -O "$WORK/root$bindir/brakon" 2>/dev/null) \
    > "$WORK/shlibdeps.txt" || fail "dpkg-shlibdeps failed"
needed=$(sed -n 's/^shlibs:Depends=//p' "$WORK/shlibdeps.txt" | tr ',|' '\n\n' |
    sed 's/(.*//; s/ //g' | sort -u)
[ -n "$needed" ] || fail "dpkg-shlibdeps found no libraries"
for package in $needed; do
    printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -q -x -F "$package" ||
        fail "the package does not depend on $package, which the game links against"
done

# The maintainer scripts are valid shell and executable.
dpkg-deb -e "$deb" "$WORK/control"
for script in postinst postrm; do
    [ -x "$WORK/control/$script" ] || fail "$script is not executable"
    sh -n "$WORK/control/$script" || fail "$script is not valid shell"
done
