#!/bin/sh
# Sets up and builds the game, then runs the whole test suite: unit, integration and end-to-end
# tests (the end-to-end tests start their own virtual X servers, so no display is needed).
#
# With --sanitize it builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer instead and runs the unit and end-to-end tests there: any report
# from the game's own code (a bad memory access, a leak, undefined behaviour) fails the test that
# met it. Leaks inside the system's libraries are listed in tests/sanitize/lsan.supp.
set -eu
cd "$(dirname "$0")/.."

# One line after the tests: the SDL 1.2 builds the end-to-end tests ran the game on, as the
# build found them (tests/e2e/sdl_providers.cmake).
sdl_providers() {
    cat tests/e2e/sdl_providers.txt 2>/dev/null || echo "SDL 1.2 provider: unknown (no end-to-end tests configured)"
}

if [ "${1:-}" != --sanitize ]; then
    scripts/setup.sh test
    # The same game built for the browser, which the suite plays in a headless Chromium.
    scripts/web.sh prepare
    cd build
    status=0
    ctest --output-on-failure --parallel "$(nproc)" || status=$?
    sdl_providers
    exit $status
fi

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
scripts/setup.sh test build-sanitize \
    "-DCMAKE_CXX_FLAGS=$sanitizers" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"

# The tests that run the game as "nobody" give it these options too, so the suppressions must
# lie where any user can read them.
shared=$(mktemp -d)
trap 'rm -rf "$shared"' EXIT
cp tests/sanitize/lsan.supp "$shared/"
chmod 755 "$shared"
chmod 644 "$shared/lsan.supp"

# The end-to-end tests preload sdl12-compat and libfaketime ahead of the sanitizer's runtime,
# which is harmless: neither replaces malloc.
asan="halt_on_error=1:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$shared/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
status=0
# The browser build and the packaging checks are no code of the game's that a sanitizer watches.
ASAN_OPTIONS="$asan:detect_leaks=1" ctest --output-on-failure --parallel "$(nproc)" \
    --label-exclude '^(web|packaging|sdl12-compat)$' || status=1
# On sdl12-compat, SDL2 draws through Mesa's GL driver and unloads it before the end, so the
# driver's leaks come without a name to suppress them by. The same tests on the classic SDL
# run the same game code with leak checks.
ASAN_OPTIONS="$asan:detect_leaks=0" ctest --output-on-failure --parallel "$(nproc)" \
    --label-regex '^sdl12-compat$' || status=1
sdl_providers
exit $status
