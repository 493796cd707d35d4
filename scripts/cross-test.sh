#!/bin/sh
# Builds and tests the game for another of Debian's architectures, as Debian's own build machines
# would: in a throwaway Debian 12 root with Debian's cross compiler and the multiarch build
# dependencies of that architecture, the game, its data generator and its unit and end-to-end
# test programs are cross-built with CMake (cmake/cross/ARCH.cmake) and run through qemu-user,
# program by program (there is no binfmt registration to start them by themselves). The
# end-to-end tests run the cross-built game under the emulator on a native Xvfb, with their
# deadlines scaled for the emulator. Besides the unit tests, the generated data files must match
# the checksums kept in tests/tools/data_files.sha256 byte for byte, and one game session must
# load and save its score file.
#
# The root is kept as $TMPDIR/brakon-cross-ARCH (default /var/tmp) for the next run of the same
# architecture, which only brings its packages up to date; --fresh makes it anew, --remove
# removes it. The committed HEAD is tested; what the build and the tests print is kept in
# $TMPDIR/brakon-cross-ARCH.logs. Must be run as root (it re-runs itself through sudo).
#
#   scripts/cross-test.sh [--fresh|--remove] i386|armhf|arm64|s390x [E2E-TEST-REGEX]
#
# E2E-TEST-REGEX chooses the end-to-end tests to run (all of them by default; under the emulator
# they take long).
set -eu

usage() {
    echo "usage: $0 [--fresh|--remove] i386|armhf|arm64|s390x [E2E-TEST-REGEX]" >&2
    exit 2
}
fresh=false
remove=false
case ${1:-} in
--fresh) fresh=true && shift ;;
--remove) remove=true && shift ;;
esac
arch=${1:-}
e2e_tests=${2:-.}
# The architecture's qemu-user emulator (its cross compiler and libraries are named in
# cmake/cross/ARCH.cmake).
case $arch in
i386) qemu=qemu-i386-static ;;
armhf) qemu=qemu-arm-static ;;
arm64) qemu=qemu-aarch64-static ;;
s390x) qemu=qemu-s390x-static ;;
*) usage ;;
esac

# Programs run several times slower under the emulator, so the end-to-end tests' deadlines are
# stretched by this factor (tests/e2e/deadlines.h); a native build never stretches them.
deadline_scale=10

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi

cd "$(dirname "$0")/.."
checkout=$PWD
. scripts/debian-mirror.sh
. scripts/throwaway-root.sh
head=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not tested; the build gets $head."
fi

root=${TMPDIR:-/var/tmp}/brakon-cross-$arch
logs=$root.logs
if $remove || $fresh; then
    rm -rf --one-file-system "$root"
    $remove && exit 0
fi
scripts/install-missing.sh mmdebstrap debian-archive-keyring

now() { date +%s; }
took() { echo "$(($(now) - $1)) s"; }
started=$(now)
rm -rf "$logs"
mkdir -p "$logs"
echo "What the build and the tests print is kept in $logs"

# What the root needs: the build tools and the emulator for this machine, the cross compiler,
# and the libraries the game and its tests link, of the architecture under test.
native_packages="cmake make pkg-config git ca-certificates mount qemu-user-static xvfb xauth
    xdotool crossbuild-essential-$arch"
arch_packages="libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libgtest-dev
    libx11-dev libsdl1.2-compat"
# shellcheck disable=SC2086
packages=$(echo $native_packages)
for package in $arch_packages; do
    packages="$packages $package:$arch"
done

runner=""
mounted_inside() {
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo
}
cleanup() {
    status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
        kill -KILL "$runner" 2>/dev/null || :
        wait "$runner" 2>/dev/null || :
    fi
    mounted_inside | sort -r | while read -r mount_point; do umount -l "$mount_point" || :; done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- the root ---------------------------------------------------------------------------------

# The root gets this machine's package sources and the settings with which it reaches the
# mirror (see scripts/fresh-machine-test.sh), with the architecture under test added.
step=$(now)
# The native and the ARCH copy of a multiarch library must be of the same version, so a suite
# of the mirror that carries no packages for ARCH (a security mirror may serve fewer
# architectures) is left out for both: its lists are looked at in a scratch directory first.
unserved_suites() {
    probe=$(mktemp -d)
    mkdir -p "$probe/lists/partial" "$probe/cache/archives/partial"
    apt-get -qq -o Dir::State::Lists="$probe/lists" -o Dir::Cache="$probe/cache" -o APT::Sandbox::User=root \
        -o APT::Architectures::="$native" -o APT::Architectures::="$arch" update >/dev/null
    for suite in $(ls "$probe/lists" | sed -n "s/.*_dists_\([^_]*\)_.*binary-${native}_Packages.*/\1/p" |
        sort -u); do
        ls "$probe/lists" | grep -q "_dists_${suite}_.*binary-${arch}_Packages" || echo "$suite"
    done
    rm -rf "$probe"
}
# A copy of a sources file without the suites named after it: "deb" lines of theirs go, and so
# do their names in "Suites:" fields, and a deb822 stanza left with no suite.
without_suites() {
    awk -v drop=" $* " '
        BEGIN { RS = ""; ORS = "\n\n" }
        {
            kept = ""
            n = split($0, lines, "\n")
            empty = 0
            for (i = 1; i <= n; i++) {
                line = lines[i]
                split(line, words, /[[:space:]]+/)
                if (line ~ /^deb(-src)?[[:space:]]/ && index(drop, " " words[3] " ")) continue
                if (line ~ /^Suites:/) {
                    line = "Suites:"
                    for (w = 2; w in words; w++)
                        if (words[w] != "" && !index(drop, " " words[w] " ")) line = line " " words[w]
                    if (line == "Suites:") empty = 1
                }
                kept = kept line "\n"
            }
            if (!empty) printf "%s\n", kept
        }' "$1"
}
native=$(dpkg --print-architecture)
if [ ! -e "$root/.brakon-cross-root" ]; then
    rm -rf --one-file-system "$root"
    unserved=$(unserved_suites | tr '\n' ' ')
    [ -z "$unserved" ] || echo "Left out, for want of $arch packages there: $unserved"
    mkdir -p "$logs/sources"
    set --
    for sources in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources; do
        [ -s "$sources" ] || continue
        copy=$logs/sources/$(basename "$sources")
        # shellcheck disable=SC2086
        without_suites "$sources" $unserved >"$copy"
        set -- "$@" "$copy"
    done
    [ $# -gt 0 ] || set -- "deb http://deb.debian.org/debian bookworm main" \
        "deb http://deb.debian.org/debian bookworm-updates main" \
        "deb http://deb.debian.org/debian-security bookworm-security main"
    apt_settings=$(mirror_apt_settings)
    echo "Making a Debian 12 (bookworm) root for $arch in $root"
    # shellcheck disable=SC2046,SC2086
    mmdebstrap --variant=apt --architectures="$native,$arch" \
        --include="$(echo $packages | tr ' ' ',')" --mode=root --quiet \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        $(for settings in $apt_settings; do printf ' --aptopt=%s' "$settings"; done) \
        bookworm "$root" "$@"
    for settings in $apt_settings; do
        cp "$settings" "$root/etc/apt/apt.conf.d/"
    done
    cp -a /etc/ssl/certs/. "$root/etc/ssl/certs/"
    for file in /etc/resolv.conf /etc/hosts; do
        [ -f "$file" ] && cp -L "$file" "$root$file"
    done
    touch "$root/.brakon-cross-root"
fi
root_made=$(took "$step")

rm -rf "$root/root/brakon"
git clone --quiet --no-hardlinks "$checkout" "$root/root/brakon"
git -C "$root/root/brakon" checkout --quiet --detach "$head"

# --- inside it --------------------------------------------------------------------------------

# Runs a command as root in the root (enter_root, with /tmp of its own); what it prints goes to
# the log named first and to the terminal.
enter() {
    log=$logs/$1
    shift
    : >"$log"
    enter_root "$root" tmpfs /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/sh \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "ARCH=$arch" "E2E_TESTS=$e2e_tests" "SCALE=$deadline_scale" \
        /bin/sh -euc "cd /root/brakon && $1" </dev/null >"$log" 2>&1 &
    runner=$!
    tail -n +1 -f --pid="$runner" "$log" &
    status=0
    wait "$runner" || status=$?
    wait $! || :
    return "$status"
}

step=$(now)
packages_result=passed
# shellcheck disable=SC2016
enter packages.log "
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $packages
" || packages_result="FAILED (status $?)"
packages_took=$(took "$step")

# Debian's own cross build of the package, in a copy of the tree: the Build-Depends for the
# architecture under test resolved as Debian's cross builders resolve them (apt-get build-dep
# with the cross and nocheck profiles), then dpkg-buildpackage for that architecture. The .deb
# must be of the architecture, its launcher and game programs of the architecture (the class,
# byte order and machine of the architecture's own C library), and its data files those of
# tests/tools/data_files.sha256. The places come from debian/rules; lintian checks the rest.
step=$(now)
deb_result=passed
# shellcheck disable=SC2016
enter deb.log '
    export DEBIAN_FRONTEND=noninteractive
    rm -rf /root/deb
    mkdir -p /root/deb/brakon
    git archive HEAD | tar -x -C /root/deb/brakon
    cd /root/deb/brakon
    apt-get -o DPkg::Lock::Timeout=600 build-dep -y --no-install-recommends \
        --host-architecture="$ARCH" --build-profiles=cross,nocheck ./
    DEB_BUILD_OPTIONS="nocheck parallel=6" DEB_BUILD_PROFILES="cross nocheck" \
        dpkg-buildpackage --host-arch "$ARCH" -B -us -uc
    deb=$(ls /root/deb/brakon_*_"$ARCH".deb)
    echo "Checking $deb"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$ARCH" ]
    dpkg-deb -x "$deb" /root/deb/contents
    place() { sed -n "s/^$1 = //p" debian/rules; }
    elf() { readelf -h "$1" | grep -E "^ *(Class|Data|Machine):"; }
    libc=/lib/$(dpkg-architecture -a"$ARCH" -qDEB_HOST_MULTIARCH -f 2>/dev/null)/libc.so.6
    elf "$libc"
    for program in "usr/$(place bindir)/brakon" "usr/$(place gamedir)/brakon"; do
        elf "/root/deb/contents/$program" >/root/deb/elf
        cat /root/deb/elf
        elf "$libc" | cmp -s - /root/deb/elf || { echo "$program: not a program of $ARCH"; exit 1; }
    done
    cd "/root/deb/contents$(place datadir)"
    sha256sum --strict -c /root/brakon/tests/tools/data_files.sha256
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends lintian
    sh /root/brakon/scripts/lintian.sh /root/deb/brakon_*_"$ARCH".changes
' || deb_result="FAILED (status $?)"
deb_took=$(took "$step")

# The cross build: the test build of scripts/setup.sh (warnings as errors, every end-to-end test
# required), for the architecture under test, without the benchmarks (a figure taken under an
# emulator means nothing) and the packaging and browser checks (Debian's cross build and the
# browser are other builds).
step=$(now)
build_result=passed
# shellcheck disable=SC2016
enter build.log '
    cmake -S . -B build-$ARCH -DCMAKE_TOOLCHAIN_FILE=cmake/cross/$ARCH.cmake \
        -DBUILD_TESTING=ON -DBRAKON_BUILD_BENCHMARKS=OFF -DBRAKON_WERROR=ON \
        -DBRAKON_REQUIRE_E2E=ON -DBRAKON_E2E_DEADLINE_SCALE=$SCALE
    cmake --build build-$ARCH --parallel 6
' || build_result="FAILED (status $?)"
build_took=$(took "$step")

# The unit tests, the data files' checksums among them.
step=$(now)
unit_result=passed
enter unit.log 'cd build-$ARCH && ctest --output-on-failure --no-tests=error --parallel 6 --label-exclude "^(e2e|sdl12-compat|web|packaging)$"' ||
    unit_result="FAILED (status $?)"
unit_took=$(took "$step")

# The end-to-end tests, on the SDL 1.2 that the game loads (the classic one) and, where the
# emulator lets it run, once more on sdl12-compat (label sdl12-compat), which draws through SDL 2
# and Mesa's software renderer: on arm64. Not on i386: qemu's 32-bit x86 emulation crashes the
# game in SDL 2's end after the save, where the same build run directly on an x86-64 kernel ends
# as it should. Not on armhf: under qemu's 32-bit ARM emulation SDL 2 takes up to two minutes for
# a test, and once drew no frame at all. Not on s390x: there SDL 2 and Mesa hand their pictures
# to this machine's little-endian X server in the big-endian machine's byte order, colours
# swapped (a real s390x machine's own X server is big-endian; the classic SDL converts for a
# server of the other byte order).
case $arch in
arm64) e2e_sdl="" e2e_builds="classic SDL and sdl12-compat" ;;
*) e2e_sdl="--label-exclude '^sdl12-compat\$'" e2e_builds="classic SDL" ;;
esac
step=$(now)
e2e_result=passed
enter e2e.log "cd build-\$ARCH && ctest --output-on-failure --no-tests=error --parallel 6 --label-regex '^e2e\$' $e2e_sdl -R \"\$E2E_TESTS\"" ||
    e2e_result="FAILED (status $?)"
e2e_took=$(took "$step")

echo
echo "Debian 12 on $arch under $qemu, commit $head:"
echo "  root made or reused          $root_made"
echo "  packages                     $packages_result   $packages_took"
echo "  Debian cross build           $deb_result   $deb_took"
echo "  cross build                  $build_result   $build_took"
echo "  unit tests                   $unit_result   $unit_took"
grep -E '^[0-9]+% tests passed' "$logs/unit.log" | sed 's/^/                               /' || :
echo "  end-to-end tests ($e2e_tests, $e2e_builds)  $e2e_result   $e2e_took"
grep -E '^[0-9]+% tests passed' "$logs/e2e.log" | sed 's/^/                               /' || :
echo "  in all                       $(took "$started")"
[ "$packages_result" = passed ] && [ "$deb_result" = passed ] && [ "$build_result" = passed ] && [ "$unit_result" = passed ] &&
    [ "$e2e_result" = passed ]
