#!/bin/sh
# Installs the Debian or Ubuntu packages that building (and, with "test", testing) Brakon needs,
# and configures and builds the game into build/. Only what is missing is installed.
# After "test", another build directory and more CMake options may follow (the sanitizer build
# of scripts/test.sh --sanitize). With --install-only first, it installs the packages and stops.
set -eu

cd "$(dirname "$0")/.."

install_only=false
if [ "${1:-}" = --install-only ]; then
    install_only=true
    shift
fi

build_packages="g++ make cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
    libpng-dev"
test_packages="libgtest-dev libbenchmark-dev libx11-dev xvfb xauth xdotool faketime libsdl1.2-compat
    desktop-file-utils appstream mandoc dpkg-dev file man-db fakeroot lintian devscripts mmdebstrap"

packages=$build_packages
# A player's build is the game alone; the test build adds the tests and benchmarks, with
# warnings as errors.
options="-DBUILD_TESTING=OFF -DBRAKON_BUILD_BENCHMARKS=OFF"
build_dir=build
if [ "${1:-}" = test ]; then
    packages="$packages $test_packages"
    # The browser build and its test (scripts/web.sh), installed here with everything else.
    packages="$packages emscripten chromium"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
    options="-DBUILD_TESTING=ON -DBRAKON_BUILD_BENCHMARKS=ON -DBRAKON_WERROR=ON -DBRAKON_REQUIRE_E2E=ON"
    shift
    if [ $# -gt 0 ]; then
        build_dir=$1
        shift
    fi
else
    set --
fi

# shellcheck disable=SC2086
scripts/install-missing.sh $packages
if $install_only; then exit 0; fi

# shellcheck disable=SC2086
cmake -S . -B "$build_dir" $options "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
