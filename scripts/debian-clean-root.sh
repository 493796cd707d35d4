#!/bin/sh
# The Debian package built, checked and tested the way Debian's build daemons and CI do it, each
# step in a brand-new minimal Debian root of the release asked for (mmdebstrap, this machine's
# mirror and apt settings), which is thrown away afterwards. Run by hand; it takes minutes, a
# Debian mirror and the superuser.
#
#   scripts/debian-clean-root.sh build RELEASE [OUT]   the source package and the binary packages
#       built from a clean checkout of HEAD as an ordinary user, with build-essential and exactly
#       the Build-Depends installed (apt-get build-dep), then lintian (scripts/lintian.sh) on them;
#       everything lands in OUT (default build-debian/RELEASE)
#   scripts/debian-clean-root.sh autopkgtest RELEASE [OUT]   debian/tests run with autopkgtest on
#       the packages of OUT in another fresh root (the null runner inside it)
#   scripts/debian-clean-root.sh reproducible RELEASE [OUT]   two builds in two fresh roots, with
#       other build paths, users, time zones, locales, umasks and times of day, must give the same
#       bytes; diffoscope shows where they differ. BRAKON_LEAK=path or BRAKON_LEAK=time lets both
#       builds record their path or their time in the package, which must fail.
#   scripts/debian-clean-root.sh all [RELEASE...]   all three for each release (default 12 13),
#       and a summary with the times
#
# RELEASE is 12 (bookworm) or 13 (trixie). DEB_BUILD_OPTIONS (default parallel=4) and
# DEB_BUILD_PROFILES are handed to the builds (nocheck leaves the tests out).
set -eu

cd "$(dirname "$0")/.."
checkout=$PWD
. scripts/debian-mirror.sh

usage() {
    echo "usage: $0 build|autopkgtest|reproducible RELEASE [OUT] | all [RELEASE...]" >&2
    exit 2
}

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

now() { date +%s; }
DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-parallel=4}

# Makes a fresh root of release $1, runs the shell commands $2 in it as root with the files
# named after them copied into /srv/in, copies its /srv/out into directory $3 and throws the
# root away. What happens there is logged in $3/$4.
in_fresh_root() {
    root_release=$1 root_commands=$2 root_out=$3 root_log=$4
    shift 4
    root_codename=$(debian_codename "$root_release") || usage
    mkdir -p "$root_out"
    root_scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/brakon-root.XXXXXX")
    # The commands' status and what they print land in /srv/out, which is copied out whether they
    # failed or not.
    {
        echo "export DEBIAN_FRONTEND=noninteractive"
        echo "status=0"
        printf '(\nset -eu\n%s\n) > /srv/out/root.log 2>&1 || status=$?\n' "$root_commands"
        echo 'echo $status > /srv/out/status'
    } > "$root_scratch/commands.sh"
    set -- "$@" "$root_scratch/commands.sh"
    # shellcheck disable=SC2046
    status=0
    mmdebstrap --variant=apt --mode=root --quiet \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        $(for settings in $(mirror_apt_settings); do printf ' --aptopt=%s' "$settings"; done) \
        --customize-hook='mkdir -p "$1/srv/in" "$1/srv/out"' \
        --customize-hook="copy-in $* /srv/in" \
        --customize-hook='chroot "$1" sh /srv/in/commands.sh' \
        --customize-hook="sync-out /srv/out $root_out" \
        "$root_codename" /dev/null \
        $(mirror_sources "$root_codename" "$root_scratch/sources") \
        > "$root_out/mmdebstrap.log" 2>&1 || status=$?
    rm -rf "$root_scratch"
    if [ $status -ne 0 ]; then
        echo "mmdebstrap failed ($status): $(tail -n 20 "$root_out/mmdebstrap.log")" >&2
        return $status
    fi
    status=$(cat "$root_out/status")
    [ "$root_log" = root.log ] || mv "$root_out/root.log" "$root_out/$root_log"
    [ "$status" -eq 0 ] || echo "failed in the fresh root ($status): $(tail -n 40 "$root_out/$root_log")" >&2
    return "$status"
}

# A clean checkout of HEAD, as it was when the script started, as the source tree
# brakon-VERSION/, in the tarball $1.
head=$(git rev-parse HEAD)
export_head() {
    git -C "$checkout" archive --format=tar --prefix="brakon-$version/" "$head" > "$1"
}
version=$(dpkg-parsechangelog -l debian/changelog -S Version)

# The commands that build the packages in a fresh root as user $1 (uid $2) in directory $3,
# with time zone $4, locale $5 and umask $6, from the tarball /srv/in/source.tar, and copy them
# and the log into /srv/out.
build_commands() {
    cat << COMMANDS
apt-get install -y --no-install-recommends build-essential
echo "$1:x:$2:$2::/home/$1:/bin/sh" >> /etc/passwd
echo "$1:x:$2:" >> /etc/group
mkdir -p /home/$1 "$3"
tar -C "$3" -xf /srv/in/source.tar
chown -R "$2:$2" /home/$1 "$3"
# Exactly what the source package asks for, for the profiles the build uses.
apt-get build-dep -y --no-install-recommends \
    \$(for profile in ${DEB_BUILD_PROFILES:-}; do printf ' -P %s' "\$profile"; done) \
    "$3/brakon-$version"
dpkg-query -W -f '\${Package} \${Version}\n' > /srv/out/installed.txt
cd "$3/brakon-$version"
runuser -u "$1" -- env -i HOME=/home/$1 PATH=/usr/bin:/bin TZ="$4" LC_ALL="$5" \
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-}" DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:-}" \
    sh -c 'umask $6 && exec dpkg-buildpackage -us -uc' > /srv/out/build.log 2>&1 ||
    { tail -n 60 /srv/out/build.log; exit 1; }
cp ../brakon*_$version* /srv/out/
# lintian, installed only now, so that the build had nothing but its Build-Depends.
apt-get install -y --no-install-recommends lintian
chown -R "$2:$2" /srv/out
runuser -u "$1" -- scripts/lintian.sh /srv/out/brakon_${version}_*.changes
COMMANDS
}

# --- the steps ---------------------------------------------------------------------------------

# build RELEASE OUT [USER UID DIR TZ LOCALE UMASK]: builds and lints in one fresh root.
build() {
    build_out=$3
    rm -rf "$build_out"
    mkdir -p "$build_out"
    export_head "$build_out/source.tar"
    leak "$build_out/source.tar"
    in_fresh_root "$2" "$(build_commands "${4:-builder}" "${5:-2001}" "${6:-/build/brakon}" \
        "${7:-UTC}" "${8:-C.UTF-8}" "${9:-022}")" "$build_out" root.log "$build_out/source.tar" || return 1
    rm "$build_out/source.tar"
    # dpkg-source has nothing to warn about in a clean checkout.
    if grep -E '^dpkg-source: warning' "$build_out/build.log"; then
        echo "dpkg-source warned" >&2
        return 1
    fi
    cat "$build_out"/*.changes.lintian
    echo "built in a fresh Debian $2 root, lintian clean: $(cd "$build_out" && ls brakon*_$version*)"
}

# With BRAKON_LEAK=path or time, the source tree in tarball $1 is changed so that the package
# records where or when it was built: the reproducibility check must then fail.
leak() {
    case ${BRAKON_LEAK:-} in
    '') return ;;
    path) line='	pwd > debian/brakon/usr/share/doc/brakon/built-in' ;;
    time) line='	date > debian/brakon/usr/share/doc/brakon/built-at' ;;
    *) echo "BRAKON_LEAK is path or time" >&2; exit 2 ;;
    esac
    leak_dir=$(mktemp -d)
    tar -C "$leak_dir" -xf "$1"
    printf 'execute_before_dh_installdocs:\n%s\n' "$line" >> "$leak_dir/brakon-$version/debian/rules"
    tar -C "$leak_dir" -cf "$1" "brakon-$version"
    rm -rf "$leak_dir"
}

# autopkgtest RELEASE OUT: debian/tests on the packages built into OUT, in a fresh root with the
# source tree beside them.
autopkgtest_step() {
    test_out=$2/autopkgtest
    rm -rf "$test_out"
    mkdir -p "$test_out"
    export_head "$test_out/source.tar"
    # shellcheck disable=SC2016
    in_fresh_root "$1" '
apt-get install -y --no-install-recommends autopkgtest
mkdir /srv/source
tar -C /srv/source -xf /srv/in/source.tar
status=0
autopkgtest --output-dir /srv/out/results /srv/in/brakon_*.deb /srv/source/brakon-* -- null ||
    status=$?
cat /srv/out/results/summary
exit $status' "$test_out" autopkgtest.log "$test_out/source.tar" "$2"/brakon_*.deb || return 1
    rm "$test_out/source.tar"
    cat "$test_out/results/summary"
}

# reproducible RELEASE OUT: two builds that differ in everything but the sources.
reproducible() {
    repro_out=$2/reproducible
    rm -rf "$repro_out"
    mkdir -p "$repro_out"
    # The tests change nothing in the packages, and the build checked them already.
    DEB_BUILD_OPTIONS="nocheck $DEB_BUILD_OPTIONS"
    build "$1" "$1" "$repro_out/first" builder 2001 /build/brakon UTC C.UTF-8 022 > /dev/null
    # The other one minutes later and half a day ahead by the clock of its time zone, as another
    # user with another umask and locale, deeper down.
    build "$1" "$1" "$repro_out/second" maker 3456 /home/maker/src/deep/er/tree NZST-12NZDT C \
        002 > /dev/null
    same=true
    for deb in "$repro_out/first"/*.deb; do
        other="$repro_out/second/$(basename "$deb")"
        if cmp -s "$deb" "$other"; then
            echo "same bytes: $(basename "$deb") ($(wc -c < "$deb") bytes)"
        else
            same=false
            echo "DIFFERENT: $(basename "$deb")"
            scripts/install-missing.sh diffoscope-minimal > /dev/null
            diffoscope --text - "$deb" "$other" | head -n 200 || :
        fi
    done
    $same
}

# --- the command line -----------------------------------------------------------------------

step=${1:-}
[ $# -ge 1 ] && shift
scripts/install-missing.sh mmdebstrap debian-archive-keyring > /dev/null
case $step in
build | autopkgtest | reproducible)
    [ $# -ge 1 ] && [ $# -le 2 ] || usage
    debian_codename "$1" > /dev/null || usage
    out=${2:-build-debian/$1}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    case $step in
    build) build "$1" "$1" "$out" ;;
    autopkgtest) autopkgtest_step "$1" "$out" ;;
    reproducible) reproducible "$1" "$out" ;;
    esac
    ;;
all)
    [ $# -gt 0 ] || set -- 12 13
    summary=""
    failed=false
    for release in "$@"; do
        debian_codename "$release" > /dev/null || usage
        out=$checkout/build-debian/$release
        for part in build autopkgtest reproducible; do
            started=$(now)
            result=passed
            case $part in
            build) build "$release" "$release" "$out" > "$out.$part.txt" 2>&1 || result=FAILED ;;
            autopkgtest) autopkgtest_step "$release" "$out" > "$out.$part.txt" 2>&1 || result=FAILED ;;
            reproducible) reproducible "$release" "$out" > "$out.$part.txt" 2>&1 || result=FAILED ;;
            esac
            [ $result = passed ] || failed=true
            summary="$summary
  Debian $release  $part  $result  $(($(now) - started)) s  (see $out.$part.txt)"
        done
    done
    echo "Commit $head:$summary"
    ! $failed
    ;;
*) usage ;;
esac
