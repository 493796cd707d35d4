#!/bin/sh
# Sets up and builds the game, then runs the whole test suite: unit, end-to-end, browser and
# packaging tests (the end-to-end tests start their own virtual X servers, so no display is
# needed).
#
#   scripts/test.sh                     everything
#   scripts/test.sh -L e2e              the tests CTest selects with these options (-R, -E, -L,
#   scripts/test.sh -R NAME -E NAME     -LE), after the same set-up and build
#   scripts/test.sh -- CTEST-OPTIONS    any options of CTest's, given as they are
#   scripts/test.sh --sanitize [...]    the same in build-sanitize/, built with sanitizers
#
# The terminal shows a heading per phase, what failed and a summary; everything the build and
# CTest print goes to the log that the summary names.
#
# With --sanitize it builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer instead and runs the unit and end-to-end tests there: any report
# from the game's own code (a bad memory access, a leak, undefined behaviour) fails the test that
# met it. Leaks inside the system's libraries are listed in tests/sanitize/lsan.supp.
set -eu
cd "$(dirname "$0")/.."

usage() {
    echo "Usage: scripts/test.sh [--sanitize] [-R REGEX] [-E REGEX] [-L REGEX] [-LE REGEX] [-- CTEST-OPTIONS...]" >&2
    exit 2
}

sanitize=false
selection=""
# Each option is kept quoted, so that a regular expression reaches CTest as it was typed.
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize=true ;;
        -R|-E|-L|-LE)
            [ $# -ge 2 ] || usage
            selection="$selection $1 $(quote "$2")"
            shift
            ;;
        --)
            shift
            for option in "$@"; do
                selection="$selection $(quote "$option")"
            done
            break
            ;;
        -h|--help) usage ;;
        *) usage ;;
    esac
    shift
done

build_dir=build
$sanitize && build_dir=build-sanitize
mkdir -p "$build_dir"
log=$PWD/$build_dir/test.log
: >"$log"
started=$(date +%s)

# Each phase's heading: its name and what it does. The summary says how long each took.
phases=""
phase_started=$started
heading() {
    now=$(date +%s)
    [ -z "${phase:-}" ] || phases="$phases${phases:+, }$phase $((now - phase_started)) s"
    phase=$1
    phase_started=$now
    printf '\n== %s\n' "$1${2:+: $2}" | tee -a "$log"
}

# Runs a command with its output in the log alone; when it fails, its last lines come to the
# terminal too, and the script ends with its status.
quietly() {
    status=0
    "$@" >>"$log" 2>&1 </dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        echo "Failed ($status): $*; its last lines (all of it in $log):" >&2
        tail -n 40 "$log" >&2
        exit "$status"
    fi
}

# Runs CTest with the options given (one string, quoted for the shell) and the selection, its
# output in the log; a failed test's output comes to the terminal as soon as the test has ended.
# Sets ctest_status.
run_ctest() {
    status_file=$(mktemp)
    # shellcheck disable=SC2086
    { status=0
      eval "ctest --output-on-failure --parallel $(nproc) ${1:-} $selection" </dev/null 2>&1 ||
          status=$?
      echo "$status" >"$status_file"; } | tee -a "$log" | awk '
        # A finished test: "N/M Test #K: name .....   Passed   1.00 sec".
        / Test +#[0-9]+: / { showing = ($0 !~ /  Passed  /) }
        /^ +Start +[0-9]+: / { showing = 0 }
        /tests passed, [0-9]+ tests? failed/ { showing = 0 }
        /^The following tests FAILED:/ || /^[[:space:]]+[0-9]+ - / { showing = 0; print }
        showing { print; fflush() }'
    ctest_status=$(cat "$status_file")
    rm -f "$status_file"
}

# The closing lines: how many tests ran and failed, by label; the SDL 1.2 builds the end-to-end
# tests ran the game on (as the build found them, tests/e2e/sdl_providers.cmake); and where the
# evidence of a failure is kept.
summary() {
    heading Summary
    elapsed=$(($(date +%s) - started))
    awk -v elapsed="$elapsed" -v phases="$phases" '
        /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
            failed += $4; total += $NF
        }
        /^Label Time Summary:/ { labels = 1; next }
        labels && /^[^ ]+ += / {
            count = $(NF - 1); sub(/^\(/, "", count)
            if (!($1 in tests)) order[++labelCount] = $1
            tests[$1] += count
            next
        }
        { labels = 0 }
        END {
            printf "Tests: %d run, %d failed", total, failed
            for (i = 1; i <= labelCount; ++i) {
                printf "%s%s %d", (i == 1 ? " (by label: " : ", "), order[i], tests[order[i]]
            }
            if (labelCount > 0) printf ")"
            printf "; %d s in all (%s)\n", elapsed, phases
        }' "$log"
    cat "$build_dir/tests/e2e/sdl_providers.txt" 2>/dev/null ||
        echo "SDL 1.2 provider: unknown (no end-to-end tests configured)"
    echo "Full log: $log"
    echo "A failed end-to-end test's screenshots and streams: $PWD/$build_dir/tests/e2e/failures/"
}

if ! $sanitize; then
    heading Set-up "the packages the build and the tests need"
    quietly scripts/setup.sh --install-only test
    heading Build build/
    quietly scripts/setup.sh test
    heading "Browser build" "build-web/ and the browser test's Node.js modules"
    quietly scripts/web.sh prepare
    heading Tests "CTest in build/, $(nproc) at a time"
    cd build
    run_ctest
    cd ..
    summary
    exit "$ctest_status"
fi

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
heading Set-up "the packages the build and the tests need"
quietly scripts/setup.sh --install-only test
heading Build "build-sanitize/, with AddressSanitizer and UndefinedBehaviorSanitizer"
quietly scripts/setup.sh test build-sanitize \
    "-DCMAKE_CXX_FLAGS=$sanitizers" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"

# The tests that run the game as "nobody" give it these options too, so the suppressions must
# lie where any user can read them.
shared=$(mktemp -d)
trap 'rm -rf "$shared"' EXIT
cp tests/sanitize/lsan.supp "$shared/"
chmod 755 "$shared"
chmod 644 "$shared/lsan.supp"

# The end-to-end tests preload their fast clock and sdl12-compat ahead of the sanitizer's runtime,
# which is harmless: neither replaces malloc.
asan="halt_on_error=1:verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$shared/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
status=0
# The browser build and the packaging checks are no code of the game's that a sanitizer watches.
heading "Tests (classic SDL)" "with leak checks"
export ASAN_OPTIONS="$asan:detect_leaks=1"
run_ctest "--label-exclude '^(web|packaging|sdl12-compat)\$'"
[ "$ctest_status" -eq 0 ] || status=1
# On sdl12-compat, SDL2 draws through Mesa's GL driver and unloads it before the end, so the
# driver's leaks come without a name to suppress them by. The same tests on the classic SDL
# run the same game code with leak checks.
heading "Tests (sdl12-compat)" "without leak checks, which SDL2's GL driver defeats"
export ASAN_OPTIONS="$asan:detect_leaks=0"
run_ctest "--label-regex '^sdl12-compat\$'"
[ "$ctest_status" -eq 0 ] || status=1
cd ..
summary
exit $status
