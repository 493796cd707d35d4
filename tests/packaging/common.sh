# Helpers shared by the packaging checks.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The directory printed on the "Data dir:" line of "$1 --help".
help_data_dir() {
    "$1" --help | sed -n 's/^ Data dir: //p'
}

# Fails unless file $1 holds exactly the bytes given in hexadecimal as $2 (e.g. 000c04b0).
expect_bytes() {
    [ -f "$1" ] || fail "$1 is missing"
    actual=$(od -An -tx1 -v "$1" | tr -d ' \n')
    [ "$actual" = "$2" ] || fail "$1 holds $actual instead of $2"
}

# Writes the bytes given in hexadecimal as $2 into file $1, in place of what it held.
write_bytes() {
    hex=$2
    octal=""
    while [ -n "$hex" ]; do
        rest=${hex#??}
        octal="$octal\\$(printf %03o "0x${hex%"$rest"}")"
        hex=$rest
    done
    # shellcheck disable=SC2059
    printf "$octal" > "$1"
}

# Fails unless $1 is a square RGBA PNG of $2 x $2 pixels.
expect_icon() {
    [ -f "$1" ] || fail "icon $1 is missing"
    file -b "$1" | grep -q "^PNG image data, $2 x $2, 8-bit/color RGBA" ||
        fail "$1 is not a $2x$2 RGBA PNG: $(file -b "$1")"
}

# The value of cache entry $1 of the build tree (set by install and packaging rules that are
# read after the tests).
cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt"
}

# Directory $1 of the cache, absolute: as it is, or inside the prefix.
installed_dir() {
    dir=$(cache_value "$1")
    case $dir in /*) echo "$dir" ;; *) echo "$PREFIX/$dir" ;; esac
}

# The directory of the launcher that players start, absolute.
installed_bindir() {
    installed_dir BRAKON_INSTALL_BINDIR
}

# The directory of the game behind the launcher, absolute.
installed_gamedir() {
    installed_dir BRAKON_INSTALL_GAMEDIR
}

# The shared libraries that ELF file $1 names as needed, one a line.
needed_libraries() {
    readelf --dynamic "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# The directory of the shared score file of Debian package $1: where the data directory's
# brakon.scores in it links to.
package_score_dir() {
    dpkg-deb -c "$1" | sed -n "s|.* \\.${DATA_DIR}brakon\\.scores -> \\(/.*\\)/brakon\\.scores\$|\\1|p"
}

# Makes directory $1 a Debian system of this machine's release with Debian package $2 installed
# by dpkg, which checks that what is installed meets its dependencies. The system is unpacked
# from one made once per machine and release with mmdebstrap (variant apt, this machine's
# mirror) with the packages that the package depends on, kept in /var/tmp/brakon-roots/ (or
# BRAKON_ROOTS); it is made again when it is a day old or when those packages change. Needs the
# superuser and, to make the system, a reachable mirror.
debian_system() {
    . "$SOURCE_DIR/scripts/debian-mirror.sh"
    . /etc/os-release
    roots=${BRAKON_ROOTS:-/var/tmp/brakon-roots}
    cached="$roots/$VERSION_CODENAME.tar"
    mkdir -p "$roots" "$1"
    # The first alternative of every dependency, without versions: what apt would choose.
    dpkg-deb -f "$2" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/[[:space:]]//g' |
        sed '/^$/d' | sort -u | tr '\n' ',' | sed 's/,$//' > "$1.packages"
    (
        # One test run at a time makes the system; the others wait for it.
        flock 9
        if [ ! -s "$cached" ] || ! cmp -s "$1.packages" "$cached.packages" ||
            [ -n "$(find "$cached" -mmin +1440)" ]; then
            echo "making the Debian $VERSION_CODENAME system of $cached"
            # A mirror that is busy elsewhere may drop a download now and then: one more try,
            # after a pause, before the set-up fails with what apt said. mmdebstrap hands apt
            # its hook's descriptor by number, to a shell that takes only one digit (dash on
            # Debian 13): the descriptors that CTest and the lock hold are closed for it, so
            # that the one it opens is among the lowest.
            made=false
            for attempt in 1 2; do
                [ "$attempt" -eq 1 ] || sleep 20
                # shellcheck disable=SC2046
                if mmdebstrap --variant=apt --mode=root --include="$(cat "$1.packages")" \
                    $(for settings in $(mirror_apt_settings); do printf ' --aptopt=%s' "$settings"; done) \
                    "$VERSION_CODENAME" "$cached.new.tar" \
                    $(mirror_sources "$VERSION_CODENAME" "$roots/sources.$$") \
                    > "$1.mmdebstrap.log" 2>&1 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; then
                    made=true
                    break
                fi
                echo "mmdebstrap failed (try $attempt): $(grep -E '^(E|W): ' "$1.mmdebstrap.log" | tail -n 8)"
            done
            rm -rf "$roots/sources.$$"
            $made || fail "mmdebstrap: $(tail -n 40 "$1.mmdebstrap.log")"
            mv "$cached.new.tar" "$cached"
            cp "$1.packages" "$cached.packages"
        fi
        tar -C "$1" --numeric-owner -xpf "$cached"
    ) 9> "$roots/$VERSION_CODENAME.lock"
    cp "$2" "$1/tmp/package.deb"
    chroot "$1" dpkg -i /tmp/package.deb > "$1.dpkg.log" 2>&1 ||
        fail "dpkg -i: $(cat "$1.dpkg.log")"
    rm "$1/tmp/package.deb"
}
