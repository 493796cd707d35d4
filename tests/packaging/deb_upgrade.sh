#!/bin/sh
# Installs the Debian package into a scratch dpkg root and checks the life of the shared score
# file: created empty on the first installation, kept through a reinstallation, removed only by
# a purge.
set -eu
. "$(dirname "$0")/common.sh"

deb="$DEB_DIR/brakon.deb"
root="$WORK"
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: > "$root/var/lib/dpkg/status"
: > "$root/var/lib/dpkg/available"

# The maintainer scripts run outside a chroot and find the root in DPKG_ROOT; the scratch root
# has none of the libraries, hence --force-depends.
run_dpkg() {
    dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends \
        --force-unsafe-io "$@" > "$root/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$root/dpkg.log")"
}

SCORE_DIR=$(package_score_dir "$deb")
scores="$root$SCORE_DIR/brakon.scores"
run_dpkg -i "$deb"
expect_bytes "$scores" 00000000
# Players in group games may write it, others only read it.
if getent group games > /dev/null; then expected="664 games"; else expected="644 root"; fi
[ "$(stat -c '%a %G' "$scores")" = "$expected" ] ||
    fail "$scores has mode and group $(stat -c '%a %G' "$scores") instead of $expected"
# The postinst makes the launcher setgid games, where there is such a group (no root owns the
# files of a package built without root).
launcher="$root$(installed_bindir)/brakon"
if getent group games > /dev/null; then expected="2755 root:games"; else expected="755 root:root"; fi
[ "$(stat -c '%a %U:%G' "$launcher")" = "$expected" ] ||
    fail "the installed launcher is $(stat -c '%a %U:%G' "$launcher"), not $expected"
# The game reaches it through the data directory (the link is absolute, so it is followed here by
# hand).
[ "$(readlink "$root${DATA_DIR}brakon.scores")" = "$SCORE_DIR/brakon.scores" ] ||
    fail "${DATA_DIR}brakon.scores does not lead to $SCORE_DIR/brakon.scores"

# A good game: 12 kills, 1200 points. Reinstalling the package keeps them.
printf '\000\014\004\260' > "$scores"
run_dpkg -i "$deb"
expect_bytes "$scores" 000c04b0

# Removing the package keeps them too; only a purge removes the score file.
run_dpkg -r brakon
expect_bytes "$scores" 000c04b0
[ -e "$root${DATA_DIR}bitmaps.png" ] && fail "removing the package left its data behind"
run_dpkg -P brakon
[ -e "$scores" ] && fail "purging the package left $scores behind"
[ -e "$root$SCORE_DIR" ] && fail "purging the package left $SCORE_DIR behind"
exit 0
