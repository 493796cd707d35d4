#!/bin/sh
# The Debian packages that Brakon needs, one name a line. What building the game needs is the
# source package's Build-Depends, read from debian/control; the tools of the developer's tests
# and of the browser build, which the package build never uses, are listed here and nowhere else.
#
#   scripts/packages.sh game   building the game alone: the Build-Depends but those of the
#                              package's tests (<!nocheck>) and debhelper, which only packs it
#   scripts/packages.sh test   the whole test suite (scripts/test.sh): every Build-Depends, with
#                              debhelper, the tools below and those of the browser build and test
#   scripts/packages.sh web    the browser build (scripts/web.sh): the game's and Emscripten's
#   scripts/packages.sh web-test   and, for serving and testing it, Node.js, npm and Chromium
set -eu

cd "$(dirname "$0")/.."

# Benchmarks, the checks of the desktop files, the manual page and the Debian package, and the
# throwaway Debian systems.
test_tools="libbenchmark-dev desktop-file-utils appstream mandoc file man-db
    lintian devscripts diffoscope-minimal mmdebstrap debian-archive-keyring"
web_tools="emscripten brotli"
web_test_tools="chromium"
# Node.js and npm may come from elsewhere; Debian's are installed where there are none.
command -v node > /dev/null 2>&1 || web_tools="$web_tools nodejs"
command -v npm > /dev/null 2>&1 || web_test_tools="$web_test_tools npm"

# What Debian takes for granted in every build (the compiler, make, dpkg-dev), then the
# Build-Depends field, one relation a line: the first alternative, without versions,
# architectures or profiles, and only those without a <!nocheck> profile unless $1 is "all".
build_depends() {
    echo build-essential
    sed -n '/^Build-Depends:/,/^[^[:space:]]/{/^Build-Depends:/{s/^Build-Depends://;p;};/^[[:space:]]/p;}' \
        debian/control | tr ',' '\n' | while read -r relation; do
        [ -n "$relation" ] || continue
        case $relation in *'<!nocheck>'*) [ "$1" = all ] || continue ;; esac
        relation=${relation%%|*}
        name=${relation%%[ (<[]*}
        name=${name%%:*}
        case $name in debhelper-compat) [ "$1" = all ] && echo debhelper ;; *) echo "$name" ;; esac
    done
}

case ${1:-} in
game) build_depends game ;;
test) build_depends all && printf '%s\n' $test_tools $web_tools $web_test_tools ;;
web) build_depends game && printf '%s\n' $web_tools ;;
web-test) build_depends game && printf '%s\n' $web_tools $web_test_tools ;;
*)
    echo "usage: $0 game|test|web|web-test" >&2
    exit 2
    ;;
esac
