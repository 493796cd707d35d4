#!/bin/sh
# Installs the game into a fresh DESTDIR and checks that the installed game knows where its data
# went, and that everything a desktop needs is in place.
set -eu
. "$(dirname "$0")/common.sh"

rm -rf "$WORK"
mkdir -p "$WORK/elsewhere"
destdir="$WORK/root"
DESTDIR="$destdir" cmake --install "$BUILD_DIR" > "$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"

# Players start the launcher, which starts the game that lies outside every PATH.
launcher="$destdir$(installed_bindir)/brakon"
game="$destdir$(installed_gamedir)/brakon"
[ -x "$launcher" ] || fail "no installed launcher at $launcher"
[ -x "$game" ] || fail "no installed game at $game"
# Installed by hand nothing is setgid (only a package makes the launcher so).
for program in "$launcher" "$game"; do
    [ "$(stat -c %a "$program")" = 755 ] || fail "$program has mode $(stat -c %a "$program")"
done
# Whatever the launcher needs runs with the group of a setgid launcher: the C library alone.
needed_libraries "$launcher" | grep -q -v -x 'libc\.so\.[0-9.]*' &&
    fail "the launcher needs more than the C library: $(needed_libraries "$launcher")"

# Nothing may have been installed outside DESTDIR: every line of the log names a path in it.
grep -E '^-- (Installing|Up-to-date|Keeping):' "$WORK/install.log" | grep -v -F -- "$destdir/" &&
    fail "files were installed outside DESTDIR"

# The installed game, started from an unrelated directory, names the installed data directory,
# and the data files are there.
data_dir=$(cd "$WORK/elsewhere" && help_data_dir "$game")
case $data_dir in
    "$BUILD_DIR"*) fail "the installed game looks for its data in the build tree: $data_dir" ;;
    /*/) ;;
    *) fail "the installed game's data directory is not an absolute directory: '$data_dir'" ;;
esac
(cd "$WORK/elsewhere" && "$game" --help) | grep -q -x -F " Score file: ${data_dir}brakon.scores" ||
    fail "the help text does not name the score file in $data_dir"
[ -n "${DATA_FILES:-}" ] || fail "no data files named in DATA_FILES"
for file in $DATA_FILES; do
    [ -s "$destdir$data_dir$file" ] || fail "$file is missing from $destdir$data_dir"
done
expect_bytes "$destdir${data_dir}brakon.scores" 00000000

# The installed game is the same game: it answers like the build tree's one.
[ "$("$game" --version)" = "$("$BUILD_DIR/brakon" --version)" ] ||
    fail "the installed game reports another version"

# The launcher starts the game at the path compiled into it, with the player's arguments. It is
# seen doing so in a mount namespace of its own, in which each of the installed tree's top
# directories lies over this machine's (read-only, so nothing here changes), as if the game had
# been installed here.
as_installed() {
    # Another user than the superuser makes the namespace as root of a user namespace of its own.
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root=--map-root-user
    unshare --mount $as_root sh -e -c '
        destdir=$1
        shift
        for top in "$destdir"/*; do
            mount -t overlay overlay -o "lowerdir=$top:/${top##*/}" "/${top##*/}"
        done
        exec "$@"' sh "$destdir" "$@"
}
installed_launcher="$(installed_bindir)/brakon"
(cd "$WORK/elsewhere" && as_installed "$installed_launcher" --version) > "$WORK/version.txt" ||
    fail "the launcher does not start the game: $(cat "$WORK/version.txt")"
[ "$(cat "$WORK/version.txt")" = "$("$game" --version)" ] ||
    fail "the launcher does not start the installed game: $(cat "$WORK/version.txt")"
launched_data_dir=$(cd "$WORK/elsewhere" && as_installed "$installed_launcher" --help |
    sed -n 's/^ Data dir: //p')
[ "$launched_data_dir" = "$data_dir" ] ||
    fail "the game started by the launcher looks for its data in '$launched_data_dir'"

# Desktop integration.
share="$destdir$PREFIX/$DATADIR"
desktop-file-validate "$share/applications/$APP_ID.desktop" ||
    fail "the installed desktop entry does not validate"
grep -q -x 'Exec=brakon' "$share/applications/$APP_ID.desktop" || fail "desktop entry Exec"
grep -q -x 'Icon=brakon' "$share/applications/$APP_ID.desktop" || fail "desktop entry Icon"
for size in 32 64 128; do
    expect_icon "$share/icons/hicolor/${size}x${size}/apps/brakon.png" $size
done
# appstream checks the tree as a software centre reads it: the metainfo file, the desktop entry
# it launches and the icon that entry names.
appstreamcli validate-tree --no-net "$destdir$PREFIX" ||
    fail "appstreamcli validate-tree rejects the installed tree"

# The manual page, found by man in section 6.
man_page="$destdir$PREFIX/$MANDIR/man6/brakon.6.gz"
[ -f "$man_page" ] || man_page="$destdir$PREFIX/$MANDIR/man6/brakon.6"
[ -f "$man_page" ] || fail "no manual page in $destdir$PREFIX/$MANDIR/man6"
MANPATH="$destdir$PREFIX/$MANDIR" MANWIDTH=80 man 6 brakon 2>/dev/null > "$WORK/brakon.txt" ||
    fail "man 6 brakon does not find the installed page"
grep -q -F "${data_dir}brakon.scores" "$WORK/brakon.txt" ||
    fail "the manual page does not name the installed score file"

[ -f "$destdir$PREFIX/share/doc/brakon/LICENSE" ] || fail "LICENSE is not installed"
echo "installed in $destdir: launcher $launcher, game $game, data in $data_dir"
