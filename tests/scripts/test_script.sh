#!/bin/sh
# scripts/test.sh refuses what it does not know, hands a selection of tests on to CTest word for
# word, keeps the build's and CTest's output in its log and shows only the headings, what failed
# and the summary. Runs a copy of the script in a scratch checkout whose set-up, browser build
# and CTest are stand-ins that report what they were given, so the real build tree is left alone.
# Usage: test_script.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
checkout="$work/checkout"
bin="$work/bin"
mkdir -p "$checkout/scripts" "$checkout/build/tests/e2e" "$bin"
cp "$source_dir/scripts/test.sh" "$checkout/scripts/"
cat >"$checkout/scripts/setup.sh" <<'STUB'
#!/bin/sh
echo "setup.sh $*" >>"$(dirname "$0")/../ran"
echo "set-up's own output"
exit "${SETUP_STATUS:-0}"
STUB
cat >"$checkout/scripts/web.sh" <<'STUB'
#!/bin/sh
echo "web.sh $*" >>"$(dirname "$0")/../ran"
echo "browser build's own output"
STUB
# CTest as it reports one passed and one failed test, each argument on a line of its own.
cat >"$bin/ctest" <<'STUB'
#!/bin/sh
printf '%s\n' "$@" >"$CTEST_ARGUMENTS"
cat <<'OUT'
        Start  1: good
1/2 Test  #1: good .............................   Passed    0.01 sec
        Start  2: bad
2/2 Test  #2: bad ..............................***Failed    0.02 sec
what the bad test said

50% tests passed, 1 tests failed out of 2

Label Time Summary:
e2e     =   0.02 sec*proc (1 test)
unit    =   0.01 sec*proc (1 test)

Total Test time (real) =   0.03 sec

The following tests FAILED:
	  2 - bad (Failed)
OUT
exit 8
STUB
echo "SDL 1.2 provider: the stand-in" >"$checkout/build/tests/e2e/sdl_providers.txt"
chmod +x "$checkout/scripts/"*.sh "$bin/ctest"
export PATH="$bin:$PATH" CTEST_ARGUMENTS="$work/ctest-arguments"

# Arguments it does not know: a usage line, status 2, and nothing set up, built or run.
for arguments in "--bogus" "-L" "e2e" "--sanitize --bogus" "-R x -j"; do
    rm -f "$checkout/ran"
    status=0
    # shellcheck disable=SC2086
    "$checkout/scripts/test.sh" $arguments >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "\"$arguments\" ended with $status, not 2"
    grep -q '^Usage: ' "$work/err" || fail "\"$arguments\" gave no usage line: $(cat "$work/err")"
    [ ! -e "$checkout/ran" ] || fail "\"$arguments\" ran $(cat "$checkout/ran")"
done

# A selection reaches CTest word for word, after the script's own options; a failed test fails
# the script with CTest's status.
status=0
"$checkout/scripts/test.sh" -R 'two words' -L e2e -- -E "it's" -j 2 >"$work/out" 2>"$work/err" ||
    status=$?
[ "$status" -eq 8 ] || fail "a failed test ended the script with $status, not CTest's 8"
tail -n 8 "$CTEST_ARGUMENTS" >"$work/selection"
[ "$(cat "$work/selection")" = "$(printf '%s\n' -R 'two words' -L e2e -E "it's" -j 2)" ] ||
    fail "CTest was given: $(cat "$CTEST_ARGUMENTS")"
[ "$(cat "$checkout/ran")" = "$(printf '%s\n' "setup.sh --install-only test" "setup.sh test" \
    "web.sh prepare")" ] || fail "the set-up ran as: $(cat "$checkout/ran")"

# The terminal: headings, the failed test with its output, the list of failures, the summary;
# not the set-up's output and not the passed test. The log has all of it.
for shown in "== Tests" "2/2 Test  #2: bad" "what the bad test said" "	  2 - bad (Failed)" \
    "== Summary" "Tests: 2 run, 1 failed (by label: e2e 1, unit 1)" \
    "SDL 1.2 provider: the stand-in" "Full log: $checkout/build/test.log"; do
    grep -qF -- "$shown" "$work/out" || fail "the terminal does not show \"$shown\": $(cat "$work/out")"
done
for hidden in "set-up's own output" "browser build's own output" "1/2 Test  #1: good"; do
    ! grep -qF -- "$hidden" "$work/out" || fail "the terminal shows \"$hidden\""
    grep -qF -- "$hidden" "$checkout/build/test.log" || fail "the log lacks \"$hidden\""
done

# A set-up that fails ends the script with its status and its last lines; no test runs.
rm -f "$CTEST_ARGUMENTS"
status=0
SETUP_STATUS=5 "$checkout/scripts/test.sh" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 5 ] || fail "a failed set-up ended the script with $status, not 5"
grep -qF "set-up's own output" "$work/err" || fail "a failed set-up's output is not shown"
[ ! -e "$CTEST_ARGUMENTS" ] || fail "tests ran after a failed set-up"
echo "test.sh refuses unknown arguments, passes a selection on and shows what failed"
