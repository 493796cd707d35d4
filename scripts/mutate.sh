#!/bin/sh
# Checks that the tests hold the rules of the game: changes one rule at a time in the game's
# source, rebuilds, runs the unit tests (and, if they miss it, the end-to-end tests named for that
# rule), puts the source back and says which changes the tests caught.
#
#   scripts/mutate.sh [--e2e] [--list] [NAME...]
#
# NAME picks mutations by name (all of them by default); --list prints the names; --e2e runs every
# end-to-end test for a change the unit tests missed, not only the ones named for it. Needs a
# configured test build in build/ (scripts/setup.sh test). Only tests that pass before the change
# count as catching it. The source is always restored, also when the script is interrupted; a
# mutation whose pattern no longer matches is reported as stale.
set -eu

cd "$(dirname "$0")/.."

all_e2e=no
list=no
while [ $# -gt 0 ]; do
    case $1 in
    --e2e) all_e2e=yes ;;
    --list) list=yes ;;
    -*) echo "Unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done

# name | file | sed script that makes the change | end-to-end tests (ctest -R) that might see it
mutations() {
    cat <<'EOF'
bpp-32|src/app/startup.cpp|s/screenBitsPerPixel = 16;/screenBitsPerPixel = 32;/|Play|
mixer-44100|src/app/startup.cpp|s/audioFrequency = 22050;/audioFrequency = 44100;/|
mixer-mono|src/app/startup.cpp|s/audioChannels = 2;/audioChannels = 1;/|
mixer-big-endian|src/app/startup.cpp|s/audioFormat = AUDIO_S16LSB;/audioFormat = AUDIO_S16MSB;/|
pointer-shown|src/app/startup.cpp|/SDL_ShowCursor(SDL_DISABLE);/d|Play|
caption|src/app/startup.cpp|s/"Brakon OS4"/"Brakon"/|
no-seed|src/app/startup.cpp|/std::srand/d|
one-clock-reading|src/app/startup.cpp|s/advanceTime = SDL_GetTicks();/advanceTime = lastTicks;/|
sound-bare-name-first|src/hud/resources.cpp|/Mix_LoadWAV/{s/path\.c_str/@/;s/name\.c_str/path.c_str/;s/@/name.c_str/;}|DataFileInBothPlaces|
image-bare-name-first|src/hud/resources.cpp|/IMG_Load(/{s/path\.c_str/@/;s/name\.c_str/path.c_str/;s/@/name.c_str/;}|DataFileInBothPlaces|
no-conversion-message|src/hud/resources.cpp|/Unable to convert image: /d|
no-read-error-branch|src/hud/scores.cpp|/if (std::ferror(file)) {/,/^    }/d|ScoreFile|
read-error-keeps-values|src/hud/scores.cpp|/Error occurred while reading highscores/{n;d;}|ScoreFile|
clock-before-drain|src/app/frame_loop.cpp|/^    readClock();$/d;s/^    while (SDL_PollEvent(&event)) {$/    readClock();\n&/|
crater-18-wide|src/hud/atlas.h|s/craterRect{0, 140, 19, 15}/craterRect{0, 140, 18, 15}/|
crater-20-wide|src/hud/atlas.h|s/craterRect{0, 140, 19, 15}/craterRect{0, 140, 20, 15}/|
crater-moved|src/hud/atlas.h|s/craterRect{0, 140, 19, 15}/craterRect{1, 140, 19, 15}/|
wreck-23-wide|src/hud/atlas.h|s/wreckRect{78, 120, 24, 9}/wreckRect{78, 120, 23, 9}/|
light-respawn-span-70|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 70;/|
light-respawn-span-89|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 89;/|
light-respawn-span-91|src/game/weapons.cpp|s/lightRespawnSpanX = 90;/lightRespawnSpanX = 91;/|
heavy-respawn-span-90|src/game/weapons.cpp|s/heavyRespawnSpanX = 70;/heavyRespawnSpanX = 90;/|
heavy-respawn-span-71|src/game/weapons.cpp|s/heavyRespawnSpanX = 70;/heavyRespawnSpanX = 71;/|
respawn-y-first|src/game/weapons.cpp|/e.x = randomCoord(respawnBaseX/{h;d;};/e.y = randomCoord(firstEnemyRow, enemyRowSpan);/G|
salvo-span-200|src/game/round_end.cpp|s/worksSpanX = 203;/worksSpanX = 200;/|
salvo-span-202|src/game/round_end.cpp|s/worksSpanX = 203;/worksSpanX = 202;/|
salvo-span-204|src/game/round_end.cpp|s/worksSpanX = 203;/worksSpanX = 204;/|
salvo-y-span-34|src/game/round_end.cpp|s/worksSpanY = 35;/worksSpanY = 34;/|
salvo-y-first|src/game/round_end.cpp|/const uint16_t px = /{h;d;};/const uint16_t py = /G|
salvo-marks-swapped|src/game/round_end.cpp|s/i % 2 == 1/i % 2 == 0/|
bonus-span-299|src/game/waves.cpp|s/bonusSpanX = 300;/bonusSpanX = 299;/|
bonus-span-301|src/game/waves.cpp|s/bonusSpanX = 300;/bonusSpanX = 301;/|
bonus-y-span-69|src/game/waves.cpp|s/bonusSpanY = 70;/bonusSpanY = 69;/|
bonus-y-first|src/game/waves.cpp|/bonusX = randomCoord/{h;d;};/bonusY = randomCoord/G|
breach-in-double|src/game/waves.cpp|s/const float depth = static_cast<float>(y - firstEnemyRow) \/ static_cast<float>(enemyRowSpan)/const double depth = static_cast<double>(y - firstEnemyRow) \/ static_cast<double>(enemyRowSpan)/|
no-unknown-exception-message|src/app/main.cpp|/Unknown exception caught/d|
exception-without-text|src/app/main.cpp|s/ << e.what()//|
EOF
}

if [ "$list" = yes ]; then
    mutations | cut -d'|' -f1
    exit 0
fi

if [ ! -f build/CTestTestfile.cmake ]; then
    echo "No test build in build/: run scripts/setup.sh test first" >&2
    exit 2
fi

work=$(mktemp -d)
saved=""
restore() {
    if [ -n "$saved" ]; then
        cp -p "$work/original" "$saved"
        touch "$saved"
        saved=""
    fi
}
finish() {
    restore
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

build() {
    cmake --build build --parallel 4 >"$work/build.log" 2>&1
}

unit_tests() {
    ctest --test-dir build -LE 'e2e|packaging|web' --parallel 6 >"$1" 2>&1
}

e2e_tests() {
    ctest --test-dir build -L e2e -R "$1" --parallel 4 >"$2" 2>&1
}

# The tests that failed in a ctest log, one per line, sorted.
failures() {
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|SEGFAULT\|Subprocess\).*/\1/p' \
        "$1" | sort
}

# Where the end-to-end tests of a pattern that fail before any change are listed.
baseline_of() {
    echo "$work/baseline-$(printf %s "$1" | cksum | cut -d' ' -f1)"
}

# The mutations asked for, and the end-to-end tests each may need.
mutations | while IFS='|' read -r name file script e2e; do
    if [ $# -gt 0 ]; then
        match=no
        for want in "$@"; do
            [ "$want" = "$name" ] && match=yes
        done
        [ "$match" = yes ] || continue
    fi
    [ "$all_e2e" = yes ] && e2e=.
    printf '%s|%s|%s|%s\n' "$name" "$file" "$script" "$e2e"
done >"$work/list"

# Before any change: the game builds and every unit test passes. End-to-end tests that already
# fail (a missing program, a slow machine) are noted, so that they do not count as catching.
build || { echo "The game does not build as it is: see $work/build.log" >&2; exit 1; }
if ! unit_tests "$work/test.log"; then
    echo "Unit tests fail before any change:" $(failures "$work/test.log") >&2
    exit 1
fi
cut -d'|' -f4 "$work/list" | sort -u | while read -r pattern; do
    [ -n "$pattern" ] || continue
    e2e_tests "$pattern" "$work/test.log" || true
    failures "$work/test.log" >"$(baseline_of "$pattern")"
done

summary="$work/summary"
: >"$summary"

# Read from a file, not a pipe, so that the loop runs in this shell and the trap can restore.
while IFS='|' read -r name file script e2e; do
    cp -p "$file" "$work/original"
    saved=$file
    sed -e "$script" "$work/original" >"$work/mutated"
    if cmp -s "$work/original" "$work/mutated"; then
        restore
        echo "STALE     $name: the pattern no longer matches $file" | tee -a "$summary"
        continue
    fi
    cp "$work/mutated" "$file"
    if ! build; then
        restore
        echo "NO BUILD  $name" | tee -a "$summary"
        continue
    fi
    verdict="SURVIVED  $name"
    if ! unit_tests "$work/test.log"; then
        verdict="CAUGHT    $name by $(failures "$work/test.log" | head -n 3 | tr '\n' ' ')"
    elif [ -n "$e2e" ]; then
        e2e_tests "$e2e" "$work/test.log" || true
        new=$(failures "$work/test.log" | comm -23 - "$(baseline_of "$e2e")" | head -n 3 |
            tr '\n' ' ')
        [ -z "$new" ] || verdict="CAUGHT    $name end to end by $new"
    fi
    restore
    echo "$verdict" | tee -a "$summary"
done <"$work/list"

# The game as it is again.
build || { echo "The restored source does not build: see the build log" >&2; exit 1; }
echo
echo "$(grep -c '^CAUGHT' "$summary" || true) caught," \
    "$(grep -c '^SURVIVED' "$summary" || true) survived," \
    "$(grep -c -v -e '^CAUGHT' -e '^SURVIVED' "$summary" || true) not run"
