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

# The packages come from the source package's Build-Depends, with the test suite's and the
# browser build's tools (scripts/packages.sh).
packages=$(scripts/packages.sh game)
# A player's build is the game alone; the test build adds the tests and benchmarks, with
# warnings as errors.
options="-DBUILD_TESTING=OFF -DBRAKON_BUILD_BENCHMARKS=OFF"
build_dir=build
if [ "${1:-}" = test ]; then
    # With the browser build and its test (scripts/web.sh), installed here with everything else.
    packages=$(scripts/packages.sh test)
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
