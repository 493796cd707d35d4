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
