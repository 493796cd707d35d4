#!/bin/sh
# Checks that the tests hold the rules of the game: changes one rule at a time in the game's
# source, rebuilds, runs the unit tests (and, if they miss it, the end-to-end tests named for that
# rule) and says which changes the tests caught.
#
#   scripts/mutate.sh [--e2e] [--compat] [--check] [--list] [NAME...]
#
# NAME picks mutations by name (all of them by default); --list prints the names; --check only
# makes sure that every mutation picked still applies to the source; --e2e runs every end-to-end
# test for a change the unit tests missed, not only the ones named for it; --compat runs them on
# sdl12-compat as well as on the classic SDL (a mutation may name tests of sdl12-compat's runs
# itself, "compat.NAME").
#
# The work happens in a git worktree of its own, made from HEAD with the checkout's uncommitted
# changes (new files included) on top and built there from scratch, so the checkout it starts
# from is never touched; the worktree is removed when the script ends, also when it is
# interrupted. What each mutation changed, and the build or test logs of every mutation that fails
# to build or is caught, stay in a directory that the script names at the end. Only tests that
# pass before any change count as catching one.
#
# A mutation whose pattern no longer matches its file, or whose end-to-end tests no longer exist,
# stops the script before anything is built; one that no longer builds is reported with its log.
# Either way the script ends with status 1: a mutation that cannot run is a fault of this script,
# to be fixed here, not a result.
#
# MUTATE_JOBS (6) compile jobs and MUTATE_TEST_JOBS (6) unit tests run at once; end-to-end tests
# run four at a time.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

all_e2e=no
compat=no
check_only=no
list=no
while [ $# -gt 0 ]; do
    case $1 in
    --e2e) all_e2e=yes ;;
    --compat) compat=yes ;;
    --check) check_only=yes ;;
    --list) list=yes ;;
    -*) echo "Unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done

jobs=${MUTATE_JOBS:-6}
test_jobs=${MUTATE_TEST_JOBS:-6}

# name | file | sed script that makes the change | end-to-end tests (ctest -R) that might see it
# The sed scripts hold no "|" (a "." stands in for one); the end-to-end field is the rest of the
# line, so "A|B|" names the tests that match A or B.
mutations() {
    cat <<'EOF'
bpp-32|src/app/startup.cpp|s/screenBitsPerPixel = 16;/screenBitsPerPixel = 32;/|Play\.|
mixer-44100|src/app/startup.cpp|s/audioFrequency = 22050;/audioFrequency = 44100;/|
mixer-mono|src/app/startup.cpp|s/audioChannels = 2;/audioChannels = 1;/|
mixer-big-endian|src/app/startup.cpp|s/audioFormat = AUDIO_S16LSB;/audioFormat = AUDIO_S16MSB;/|
pointer-shown|src/game/round_end.cpp|/SDL_ShowCursor(SDL_DISABLE);/d|Play\.|
caption|src/app/startup.cpp|s/"Brakon OS4"/"Brakon"/|
no-seed|src/app/startup.cpp|/std::srand/d|
one-clock-reading|src/app/startup.cpp|s/advanceTime = SDL_GetTicks();/advanceTime = lastTicks;/|
sound-bare-name-first|src/resources/resources.cpp|/^Mix_Chunk\* loadSound(/,/^}/{s/loadSoundFile(path)/@/;s/loadSoundFile(name)/loadSoundFile(path)/;s/@/loadSoundFile(name)/;}|DataFileInBothPlaces|
image-bare-name-first|src/resources/resources.cpp|/^SDL_Surface\* loadImage(/,/^}/{s/loadImageFile(path)/@/;s/loadImageFile(name)/loadImageFile(path)/;s/@/loadImageFile(name)/;}|DataFileInBothPlaces|
explosion-loads-first|src/resources/resources.cpp|/ricochetSound = loadSound(/{h;d;};/explodeSound = loadSound(/G|MissingDataFile|
no-conversion-message|src/resources/resources.cpp|/Unable to convert image: /d|
any-file-is-regular|src/host/files.cpp|s/return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);/return true;/|UnusableDataFile|
any-sound-file-is-safe|src/resources/file_checks.cpp|s/^bool isSafeSoundFile(const std::string& path) {$/&\n    return true;/|UnusableDataFile|
no-read-error-branch|src/scores/score_file.cpp|s/if (!complete .. std::ferror(file)) {/if (false) {/|ScoreFile|
read-error-keeps-values|src/scores/score_file.cpp|/^        reportReadError();$/{n;/return false;/d;}|ScoreFile|
save-ignores-stored-record|src/scores/score_file.cpp|s/record = foldGames(record, unsavedGames);/record = foldGames({bestKills, bestPoints}, unsavedGames);/|TwoGames|
save-takes-no-lock|src/host/keeper/record_file.cpp|s/flock(fd, LOCK_EX . LOCK_NB) != 0/false/|TwoGames|
lock-released-at-once|src/host/keeper/record_file.cpp|/^void lockRecordFile(int fd) {$/,/^}/s/^            return;$/            flock(fd, LOCK_UN);\n            return;/|TwoGames|
game-in-progress-first|src/scores/score_file.cpp|s/^    updateBestResults(kills, points);$/&\n    unsavedGames.insert(unsavedGames.begin(), unsavedGames.back());\n    unsavedGames.pop_back();/|
keeper-folds-backwards|src/host/keeper/keeper.cpp|s/foldGame(record, kept.games\[game\])/foldGame(record, kept.games[reported - 1 - game])/|
keeper-takes-long-games|src/host/keeper/keeper.cpp|s/size == gameMessageSize \&\& message\[0\] == reportGame/size >= gameMessageSize \&\& message[0] == reportGame/|
cut-write-not-restored|src/host/keeper/record_file.cpp|s/^    if (written > 0 \&\& had >= 0) {$/    if (false) {/|
file-size-signal-free|src/host/keeper/record_file.cpp|/^    const FileSizeSignalHeld held;$/d|
saved-twice|src/app/shutdown.cpp|s/if (bestResultsLoaded && !resultsSaved) {/if (bestResultsLoaded) {/|WayOutTest.*/XServerGone|WayOutTest.*/SIGHUPOnThePanel|
shared-file-unused|src/scores/score_file.cpp|s/sharedRecordIsKept() ? nullptr : openScoreLocation(openedName, mode)/openScoreLocation(openedName, mode)/|
signal-ignored|src/host/desktop/quit_requests.cpp|/^void requestQuit(int) {$/,/^}/s/running.store(0);/static_cast<void>(0);/|WayOutTest.*/SIG[A-Z0-9]*DuringPlay|WayOutTest.*/ClicksThenSIGTERM|
hang-up-not-caught|src/host/desktop/quit_requests.cpp|s/SIGTERM, SIGINT, SIGHUP, SIGQUIT/SIGTERM, SIGINT, SIGQUIT/|WayOutTest.*/SIG[A-Z0-9]*DuringPlay|WayOutTest.*/SIGHUPOnThePanel|WayOutTest.*/XServerGoneOnThePanel|
escape-not-quitting|src/host/quit.cpp|s/event.key.keysym.sym == SDLK_ESCAPE/event.key.keysym.sym == SDLK_UNKNOWN/|WayOutTest.*/EscapeDuringPlay|WayOutTest.*/CloseWindowDuringPlay|WayOutTest.*/QuitButtonOnThePanel|WayOutTest.*/EscapeOnThePanel|WayOutTest.*/CloseWindowOnThePanel|
window-close-not-quitting|src/host/quit.cpp|s/return event.type == SDL_QUIT /return false /|WayOutTest.*/EscapeDuringPlay|WayOutTest.*/CloseWindowDuringPlay|WayOutTest.*/QuitButtonOnThePanel|WayOutTest.*/EscapeOnThePanel|WayOutTest.*/CloseWindowOnThePanel|
quit-not-seen-before-queue|src/host/desktop/quit_requests.cpp|/SDL_SetEventFilter(watchEvent);/d|compat\.WaysOut/WayOutTest.*/ClicksThen|compat\.WaysOut/WayOutTest.*/MotionThen|
display-loss-unwatched|src/host/desktop/display.cpp|/setHandler(connectionLost);/d|WayOutTest.*/XServerGone|
closed-descriptors-left-closed|src/app/main.cpp|/^    claimStandardDescriptors();$/d|WayOutTest.*/[A-Za-z]*ClosedThen|WayOutTest.*/ReaderGoneThenEscape|
clock-before-drain|src/app/frame_loop.cpp|/^    readClock();$/d;s/^    while (SDL_PollEvent(&event)) {$/    readClock();\n&/|
bonus-drawn-over-grenades|src/app/frame_loop.cpp|/^    drawBonus();$/{h;d;};/^    updateGrenades(dt);$/G|
enemies-drawn-over-bonus|src/app/frame_loop.cpp|/^    drawEnemies(now);$/{h;d;};/^    drawBonus();$/G|
grenades-drawn-over-particles|src/app/frame_loop.cpp|/^    updateGrenades(dt);$/{h;d;};/^    drawParticleSystems(screen);$/G|
samples-play-twice|src/game/weapons.cpp|s/Mix_PlayChannel(channel, sample, 0);/Mix_PlayChannel(channel, sample, 1);/|
salvo-sample-twice|src/game/round_end.cpp|s/Mix_PlayChannel(-1, explodeSound, 0);/Mix_PlayChannel(-1, explodeSound, 1);/|
gunshot-before-gasp|src/game/weapons.cpp|/play(anyChannel, gaspSound);/{N;s/\(.*\)\n\(.*\)/\2\n\1/;}|
landing-grenade-drawn|src/game/weapons.cpp|s/^            land(g);$/            drawSprite(screen, grenadeRect, roundedPixel(g.x), roundedPixel(g.y));\n&/|
crater-18-wide|src/sprites/atlas_layout.h|s/crater{0, 140, 19, 15}/crater{0, 140, 18, 15}/|
crater-20-wide|src/sprites/atlas_layout.h|s/crater{0, 140, 19, 15}/crater{0, 140, 20, 15}/|
crater-moved|src/sprites/atlas_layout.h|s/crater{0, 140, 19, 15}/crater{1, 140, 19, 15}/|
wreck-23-wide|src/sprites/atlas_layout.h|s/wreck{78, 120, 24, 9}/wreck{78, 120, 23, 9}/|
light-respawn-span-70|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 70;/|
light-respawn-span-89|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 89;/|
light-respawn-span-91|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 91;/|
heavy-respawn-span-90|src/game/weapons.cpp|s/heavyRespawnSpanX = 70;/heavyRespawnSpanX = 90;/|
heavy-respawn-span-71|src/game/weapons.cpp|s/heavyRespawnSpanX = 70;/heavyRespawnSpanX = 71;/|
respawn-y-first|src/game/weapons.cpp|/e.x = randomCoord(respawnBaseX/{h;d;};/e.y = randomCoord(firstEnemyRow, enemyRowSpan);/G|
salvo-span-200|src/playfield/geometry.h|s/worksSpanX = 203;/worksSpanX = 200;/|
salvo-span-202|src/playfield/geometry.h|s/worksSpanX = 203;/worksSpanX = 202;/|
salvo-span-204|src/playfield/geometry.h|s/worksSpanX = 203;/worksSpanX = 204;/|
salvo-y-span-34|src/playfield/geometry.h|s/worksSpanY = 35;/worksSpanY = 34;/|
salvo-y-first|src/game/round_end.cpp|/const uint16_t px = /{h;d;};/const uint16_t py = /G|
salvo-marks-swapped|src/game/round_end.cpp|s/i % 2 == 1/i % 2 == 0/|
bonus-span-299|src/game/waves.cpp|s/bonusSpanX = 300;/bonusSpanX = 299;/|
bonus-span-301|src/game/waves.cpp|s/bonusSpanX = 300;/bonusSpanX = 301;/|
bonus-y-span-69|src/game/waves.cpp|s/bonusSpanY = 70;/bonusSpanY = 69;/|
bonus-y-first|src/game/waves.cpp|/bonusX = randomCoord/{h;d;};/bonusY = randomCoord/G|
breach-in-double|src/playfield/geometry.h|/^inline int breachX(int y) {$/,/^}/{/const float depth = /{N;s/.*\n.*/    const double depth = static_cast<double>(y - firstEnemyRow) \/ static_cast<double>(enemyRowSpan);/;};s/static_cast<int>(singleMul(depth, breachRun))/static_cast<int>(depth * breachRun)/;}|
no-unknown-exception-message|src/app/main.cpp|/Unknown exception caught/d|
exception-without-text|src/app/main.cpp|s/ << e.what()//|
EOF
}

if [ "$list" = yes ]; then
    mutations | cut -d'|' -f1
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brakon-mutate.XXXXXX")
tree="$work/tree"
logs=""
finish() {
    if [ -d "$tree" ]; then
        git -C "$repo" worktree remove --force "$tree" >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
    git -C "$repo" worktree prune >/dev/null 2>&1 || true
    if [ -n "$logs" ] && [ -n "$(ls -A "$logs" 2>/dev/null)" ]; then
        echo "Logs kept in $logs" >&2
    fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# The mutations asked for: name|file|script|e2e, with every end-to-end test when --e2e says so.
mutations | while IFS='|' read -r name file script e2e; do
    if [ $# -gt 0 ]; then
        match=no
        for want in "$@"; do
            [ "$want" = "$name" ] && match=yes
        done
        [ "$match" = yes ] || continue
    fi
    e2e=${e2e%|}
    [ "$all_e2e" = yes ] && e2e=.
    printf '%s|%s|%s|%s\n' "$name" "$file" "$script" "$e2e"
done >"$work/list"

for want in "$@"; do
    if ! cut -d'|' -f1 "$work/list" | grep -qx -- "$want"; then
        echo "No mutation is called $want (scripts/mutate.sh --list names them)" >&2
        exit 2
    fi
done

# Every mutation must still change its file, and the sed script must be one sed accepts. Checked
# on the checkout, read only, before anything is built.
: >"$work/stale"
while IFS='|' read -r name file script e2e; do
    if [ ! -f "$file" ]; then
        echo "$name: $file does not exist" >>"$work/stale"
    elif ! sed -e "$script" "$file" >"$work/mutated" 2>"$work/sed.log"; then
        echo "$name: sed refuses its script: $(head -n 1 "$work/sed.log")" >>"$work/stale"
    elif cmp -s "$file" "$work/mutated"; then
        echo "$name: the pattern no longer matches $file" >>"$work/stale"
    fi
done <"$work/list"
if [ -s "$work/stale" ]; then
    echo "Mutations that no longer apply (fix them in scripts/mutate.sh):" >&2
    sed 's/^/  /' "$work/stale" >&2
    exit 1
fi
if [ "$check_only" = yes ]; then
    echo "All $(wc -l <"$work/list") mutations apply."
    exit 0
fi

logs=$(mktemp -d "${TMPDIR:-/tmp}/brakon-mutate-logs.XXXXXX")

# The worktree: HEAD, then the checkout's uncommitted changes and its new files that git does not
# ignore.
git worktree add --detach --quiet "$tree" HEAD
git diff --binary HEAD >"$work/uncommitted.diff"
if [ -s "$work/uncommitted.diff" ]; then
    git -C "$tree" apply --whitespace=nowarn "$work/uncommitted.diff"
fi
git ls-files -z --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$tree"

# Warnings are not errors here: a change may well leave a constant unused.
cmake -S "$tree" -B "$tree/build" -DBUILD_TESTING=ON -DBRAKON_BUILD_BENCHMARKS=OFF \
    -DBRAKON_WERROR=OFF >"$work/build.log" 2>&1 || {
    cp "$work/build.log" "$logs/configure.log"
    echo "The worktree does not configure: see $logs/configure.log" >&2
    exit 1
}

build() {
    cmake --build "$tree/build" --parallel "$jobs" >"$work/build.log" 2>&1
}

# A change that makes a test hang ends it after a minute; no unit test takes more than seconds.
unit_tests() {
    ctest --test-dir "$tree/build" -LE 'e2e|packaging|web' --parallel "$test_jobs" \
        --timeout 60 >"$1" 2>&1
}

# On the classic SDL only, unless --compat asks for both or the pattern names sdl12-compat's runs
# ("compat." and the test's name): some faults show only on the one SDL or the other.
names_compat() {
    case $1 in
    *compat*) return 0 ;;
    esac
    return 1
}

e2e_tests() {
    if [ "$compat" = yes ] || names_compat "$1"; then
        ctest --test-dir "$tree/build" -L e2e -R "$1" --parallel 4 --no-tests=error >"$2" 2>&1
    else
        ctest --test-dir "$tree/build" -L e2e -LE sdl12-compat -R "$1" --parallel 4 \
            --no-tests=error >"$2" 2>&1
    fi
}

# The tests that failed in a ctest log, one per line, sorted, whatever the way they failed.
failures() {
    sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' "$1" |
        sort
}

# Where the end-to-end tests of a pattern that fail before any change are listed.
baseline_of() {
    echo "$work/baseline-$(printf %s "$1" | cksum | cut -d' ' -f1)"
}

# Before any change: the game builds and every unit test passes. End-to-end tests that already
# fail (a missing program, a slow machine) are noted, so that they do not count as catching.
echo "Building the worktree from scratch..."
build || {
    cp "$work/build.log" "$logs/build.log"
    echo "The game does not build as it is: see $logs/build.log" >&2
    exit 1
}
if ! unit_tests "$work/test.log"; then
    cp "$work/test.log" "$logs/unit-tests.log"
    echo "Unit tests fail before any change:" $(failures "$work/test.log") \
        "(see $logs/unit-tests.log)" >&2
    exit 1
fi
cut -d'|' -f4- "$work/list" | sort -u >"$work/patterns"
while read -r pattern; do
    [ -n "$pattern" ] || continue
    e2e_tests "$pattern" "$work/test.log" || true
    if grep -q 'No tests were found' "$work/test.log"; then
        echo "No end-to-end test matches \"$pattern\": fix the mutations that name it" >&2
        exit 1
    fi
    failures "$work/test.log" >"$(baseline_of "$pattern")"
done <"$work/patterns"

summary="$logs/summary"
: >"$summary"
saved=""
restore() {
    if [ -n "$saved" ]; then
        cp -p "$work/original" "$saved"
        touch "$saved"
        saved=""
    fi
}

# Read from a file, not a pipe, so that the loop runs in this shell.
while IFS='|' read -r name file script e2e; do
    target="$tree/$file"
    cp -p "$target" "$work/original"
    saved=$target
    sed -e "$script" "$work/original" >"$target"
    diff -u --label "a/$file" --label "b/$file" "$work/original" "$target" \
        >"$logs/$name.diff" || true
    if ! build; then
        restore
        cp "$work/build.log" "$logs/$name.build.log"
        echo "NO BUILD  $name (see $logs/$name.build.log)" | tee -a "$summary"
        continue
    fi
    verdict="SURVIVED  $name"
    if ! unit_tests "$work/test.log"; then
        cp "$work/test.log" "$logs/$name.unit-tests.log"
        verdict="CAUGHT    $name by $(failures "$work/test.log" | head -n 3 | tr '\n' ' ')"
    elif [ -n "$e2e" ]; then
        baseline=$(baseline_of "$e2e")
        if [ ! -f "$baseline" ]; then
            restore
            echo "No baseline of the end-to-end tests \"$e2e\" of $name" >&2
            exit 1
        fi
        e2e_tests "$e2e" "$work/test.log" || true
        new=$(failures "$work/test.log" | comm -23 - "$baseline" | head -n 3 | tr '\n' ' ')
        if [ -n "$new" ]; then
            cp "$work/test.log" "$logs/$name.e2e-tests.log"
            verdict="CAUGHT    $name end to end by $new"
        fi
    fi
    restore
    echo "$verdict" | tee -a "$summary"
done <"$work/list"

caught=$(grep -c '^CAUGHT' "$summary" || true)
survived=$(grep -c '^SURVIVED' "$summary" || true)
unbuilt=$(grep -c '^NO BUILD' "$summary" || true)
echo
echo "$caught caught, $survived survived, $unbuilt did not build, of $(wc -l <"$work/list")"
echo "What each mutation changed, and the logs of those caught or not built: $logs"
if [ "$unbuilt" -gt 0 ]; then
    echo "Mutations that no longer build are faults of this script: fix them" >&2
    exit 1
fi
