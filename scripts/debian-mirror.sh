# Sourced by the scripts that make throwaway Debian roots with mmdebstrap: how this machine
# reaches its Debian mirror, for a root of any release.

# Writes into directory $2 this machine's own package sources (its mirror, its security and
# updates suites), with the suites of this machine's release turned into those of release $1
# (a codename), and prints their paths, one a line; on a machine that is no Debian, Debian's own
# sources for that release.
mirror_sources() {
    mirror_codename=$1
    mirror_dir=$2
    mkdir -p "$mirror_dir"
    mirror_host=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    mirror_found=false
    if grep -qs '^ID=debian$' /etc/os-release && [ -n "$mirror_host" ]; then
        for mirror_file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
            /etc/apt/sources.list.d/*.sources; do
            [ -s "$mirror_file" ] || continue
            # Only whole suite names change (bookworm, bookworm-updates, bookworm-security ...),
            # in "deb" lines and "Suites:" fields. Two neighbours share the blank between them,
            # which one pass consumes with the first: the second pass turns the other.
            mirror_copy=$mirror_dir/$(basename "$mirror_file")
            mirror_turn="s/(^|[[:space:]])$mirror_host(-[a-z-]+)?([[:space:]]|\$)/\1$mirror_codename\2\3/g"
            sed -E -e "/^[[:space:]]*(deb(-src)?[[:space:]]|Suites:)/{$mirror_turn;$mirror_turn;}" \
                "$mirror_file" > "$mirror_copy"
            echo "$mirror_copy"
            mirror_found=true
        done
    fi
    if ! $mirror_found; then
        mirror_copy=$mirror_dir/debian.list
        {
            echo "deb http://deb.debian.org/debian $mirror_codename main"
            echo "deb http://deb.debian.org/debian $mirror_codename-updates main"
            echo "deb http://deb.debian.org/debian-security $mirror_codename-security main"
        } > "$mirror_copy"
        echo "$mirror_copy"
    fi
}

# Prints the apt settings files that say how this machine reaches the mirror (proxies, validity
# of the lists), one a line: those its administrator wrote, not a package's own.
mirror_apt_settings() {
    for mirror_settings in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
        if [ -f "$mirror_settings" ] && grep -q '^[[:space:]]*Acquire' "$mirror_settings" &&
            ! dpkg-query --search "$mirror_settings" > /dev/null 2>&1; then
            echo "$mirror_settings"
        fi
    done
}

# The codename of Debian release $1 (12, 13, or a codename).
debian_codename() {
    case $1 in
    12 | bookworm) echo bookworm ;;
    13 | trixie) echo trixie ;;
    *) return 1 ;;
    esac
}
