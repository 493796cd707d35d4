#!/bin/sh
# The Debian package's control data and contents.
set -eu
. "$(dirname "$0")/common.sh"

deb="$DEB_DIR/brakon.deb"
SCORE_DIR=$(package_score_dir "$deb")
[ -n "$SCORE_DIR" ] || fail "the package's data directory has no link to a shared score file"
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
# One SDL 1.2 or the other: the classic library, or sdl12-compat on top of SDL 2.
printf '%s\n' "$depends" | tr ',' '\n' | grep -q -x -E \
    ' *libsdl1\.2debian \(>= [0-9][^)]*\) \| libsdl1\.2-compat \(>= 1\.2\.[0-9]+\)' ||
    fail "Depends does not accept libsdl1.2debian or libsdl1.2-compat: $depends"
dpkg-deb -I "$deb" > "$WORK/info.txt"
grep -q -E ' postinst +#!/bin/sh$' "$WORK/info.txt" || fail "the package has no postinst"
grep -q -E ' postrm +#!/bin/sh$' "$WORK/info.txt" || fail "the package has no postrm"

# Contents, with the paths the install rules give them.
dpkg-deb -c "$deb" > "$WORK/contents.txt"
bindir=$(installed_bindir)
gamedir=$(installed_gamedir)
share=$PREFIX/$DATADIR
[ -n "${DATA_FILES:-}" ] || fail "no data files named in DATA_FILES"
data_paths=""
for file in $DATA_FILES; do
    data_paths="$data_paths ${DATA_DIR}$file"
done
# shellcheck disable=SC2086
for path in "$gamedir/brakon" $data_paths \
    "$PREFIX/$MANDIR/man6/brakon.6.gz" \
    "$share/applications/$APP_ID.desktop" "$share/metainfo/$APP_ID.metainfo.xml" \
    "$share/icons/hicolor/32x32/apps/brakon.png" "$share/icons/hicolor/64x64/apps/brakon.png" \
    "$share/icons/hicolor/128x128/apps/brakon.png" "$share/doc/brakon/copyright" \
    "$share/doc/brakon/changelog.gz"
do
    grep -q -E "^-[rwx-]{9} root/root +[0-9]+ [0-9-]+ [0-9:]+ \.$path\$" "$WORK/contents.txt" ||
        fail "the package has no file $path owned by root"
done
grep -q -F " .${DATA_DIR}brakon.scores -> $SCORE_DIR/brakon.scores" "$WORK/contents.txt" ||
    fail "the package does not link ${DATA_DIR}brakon.scores to $SCORE_DIR/brakon.scores"
grep -q -E "^d.* \.$SCORE_DIR/\$" "$WORK/contents.txt" || fail "the package has no $SCORE_DIR"
# Built without root, the package holds root's files alone, none of them setuid or setgid: the
# postinst makes the launcher that players start setgid games, to open the shared score file (it
# gives the group up before it starts the game); the game is an ordinary program. deb_upgrade
# and deb_shared_scores check the installed modes.
grep -q -E "^-rwxr-xr-x root/root .* \.$bindir/brakon\$" "$WORK/contents.txt" ||
    fail "the launcher is not root:root 755: $(grep -F "$bindir/brakon" "$WORK/contents.txt")"
grep -q -E "^-rwxr-xr-x root/root .* \.$gamedir/brakon\$" "$WORK/contents.txt" ||
    fail "the game is not root:root 755: $(grep -F "$gamedir/brakon" "$WORK/contents.txt")"
grep -v -E '^[-dl][rwx-]{9} root/root ' "$WORK/contents.txt" &&
    fail "the package holds files that are not root's, or setuid or setgid"
# The licence is the copyright file's; Debian wants no second copy.
grep -q -F "/doc/brakon/LICENSE" "$WORK/contents.txt" && fail "the package ships LICENSE twice"

# The packaged game looks for its data where the package puts it.
dpkg-deb -x "$deb" "$WORK/root"
data_dir=$(help_data_dir "$WORK/root$gamedir/brakon")
[ "$data_dir" = "$DATA_DIR" ] || fail "the packaged game looks for its data in $data_dir"

# Every library package that dpkg-shlibdeps finds for the launcher and the game is among the
# dependencies, at the version it names.
launcher="$WORK/root$bindir/brakon"
game="$WORK/root$gamedir/brakon"
# Every library a program needs runs its constructors before main: the launcher, which runs with
# group games, needs the C library alone.
needed_libraries "$launcher" | grep -q -v -x 'libc\.so\.[0-9.]*' &&
    fail "the launcher needs more than the C library: $(needed_libraries "$launcher")"
mkdir -p "$WORK/shlibdeps/debian"
: > "$WORK/shlibdeps/debian/control"
(cd "$WORK/shlibdeps" && dpkg-shlibdeps -O "$launcher" "$game" 2>/dev/null) \
    > "$WORK/shlibdeps.txt" || fail "dpkg-shlibdeps failed"
sed -n 's/^shlibs:Depends=//p' "$WORK/shlibdeps.txt" | tr ',' '\n' | sed 's/^ *//' \
    > "$WORK/needed.txt"
[ -s "$WORK/needed.txt" ] || fail "dpkg-shlibdeps found no libraries"
printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ *$//' > "$WORK/depends.txt"
while read -r needed; do
    grep -q -x -F "$needed" "$WORK/depends.txt" ||
        fail "the package does not depend on $needed, which the programs link against: $depends"
done < "$WORK/needed.txt"

# Hardened as far as this toolchain hardens what Debian builds: a probe program built with
# the flags Debian gives its packages shows which features hardening-check finds in what this
# compiler and linker make (a toolchain may pass a flag and still leave no mark, as Debian's
# -fcf-protection leaves none where the C library's start files lack it), and the launcher and
# the game must have every one of them.
debian_flags() {
    DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"
}
# shellcheck disable=SC2046
(cd "$WORK" && "$(cache_value CMAKE_CXX_COMPILER)" $(debian_flags CPPFLAGS) \
    $(debian_flags CXXFLAGS) $(debian_flags LDFLAGS) -o probe \
    "$SOURCE_DIR/tests/packaging/hardening_probe.cpp") > "$WORK/probe.log" 2>&1 ||
    fail "the hardening probe does not build: $(cat "$WORK/probe.log")"
# hardening-check fails for whatever is missing; the reports say what is there.
hardening-check "$WORK/probe" > "$WORK/probe-hardening.txt" 2>&1 || :
sed -n 's/^ \([^:]*\): yes.*/\1/p' "$WORK/probe-hardening.txt" > "$WORK/toolchain-gives.txt"
grep -q -x 'Position Independent Executable' "$WORK/toolchain-gives.txt" ||
    fail "hardening-check found no PIE even in the probe: $(cat "$WORK/probe-hardening.txt")"
for program in "$launcher" "$game"; do
    name=${program#"$WORK/root"}
    file -b "$program" | grep -q ', stripped' || fail "the packaged $name is not stripped"
    hardening-check "$program" > "$WORK/hardening.txt" 2>&1 || :
    missing=""
    while read -r feature; do
        report=$(grep -F " $feature: " "$WORK/hardening.txt") ||
            fail "hardening-check says nothing about \"$feature\" for $name:
$(cat "$WORK/hardening.txt")"
        case $report in
        *": yes"*) ;;
        # "unknown": the program has no code the feature acts on (no variable-sized stack
        # allocation for the stack-clash probes, no fortifiable call); hardening-check cannot
        # tell more.
        *": unknown"*) ;;
        *) missing="$missing
$report" ;;
        esac
    done < "$WORK/toolchain-gives.txt"
    [ -z "$missing" ] || fail "$name lacks hardening that this toolchain gives:$missing
Toolchain (probe built with Debian's flags):
$(cat "$WORK/probe-hardening.txt")
$name:
$(cat "$WORK/hardening.txt")"
    for section in .comment .note; do
        objdump -h "$program" | grep -q -E " $section( |\$)" &&
            fail "$name keeps its $section section"
    done
done

# The documents Debian expects: a machine-readable copyright file that carries the licence
# word for word, and the changelog of this version.
copyright="$WORK/root$share/doc/brakon/copyright"
head -n 1 "$copyright" | grep -q -x -F \
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
grep -q -E '^Copyright: [0-9]{4}(-[0-9]{4})? The Brakon developers$' "$copyright" ||
    fail "the copyright file names no years"
sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//' > "$WORK/licence.txt"
sed -n '/^Permission/,$p' "$SOURCE_DIR/LICENSE" | cmp -s - "$WORK/licence.txt" ||
    fail "the copyright file's licence differs from LICENSE"
gzip -dc "$WORK/root$share/doc/brakon/changelog.gz" > "$WORK/changelog"
[ "$(dpkg-parsechangelog -l "$WORK/changelog" -S Version)" = "$(field Version)" ] ||
    fail "the changelog's latest version is not the package's $(field Version)"

# The maintainer scripts are valid shell and executable.
dpkg-deb -e "$deb" "$WORK/control"
for script in postinst postrm; do
    [ -x "$WORK/control/$script" ] || fail "$script is not executable"
    sh -n "$WORK/control/$script" || fail "$script is not valid shell"
done
