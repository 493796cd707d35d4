#!/bin/sh
# Soak test: plays the build tree's game for MINUTES minutes on a private virtual X server with
# its clock running ten times as fast, shooting and throwing grenades at random and starting a
# new game from every game-over panel. Every 30 seconds it samples the game's resident memory
# and open descriptors, then prints the series and a verdict. Not part of the test suite: it
# takes as long as it is told to.
#
#   scripts/soak.sh MINUTES [classic|compat]
#
# "compat" runs the same game on sdl12-compat (SDL 1.2 on top of SDL2) instead of the SDL it is
# linked with. Needs Xvfb and xdotool, and the game with its tests built in build/ (scripts/setup.sh
# test does both), for the tests' fast clock.
set -eu

usage() {
    echo "usage: $0 MINUTES [classic|compat]" >&2
    exit 2
}
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
minutes=$1
sdl=${2:-classic}
case $minutes in '' | *[!0-9]*) usage ;; esac
case $sdl in classic | compat) ;; *) usage ;; esac

cd "$(dirname "$0")/.."
game=$PWD/build/brakon
[ -x "$game" ] || { echo "no game at $game: build it first (scripts/setup.sh)" >&2; exit 2; }

arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
find_library() {
    for candidate in "$@"; do
        [ -f "$candidate" ] && { echo "$candidate"; return 0; }
    done
    return 1
}
fast_clock=$PWD/build/tests/e2e/libbrakon_fast_clock.so
[ -f "$fast_clock" ] ||
    { echo "no fast clock at $fast_clock: build the tests first (scripts/setup.sh test)" >&2; exit 2; }
# The fast clock first, so that its SDL functions stand in front of either SDL's.
preload=$fast_clock
if [ "$sdl" = compat ]; then
    compat=$(find_library /usr/lib/"$arch"/sdl12-compat/libSDL-1.2.so.0 \
        /usr/lib/sdl12-compat/libSDL-1.2.so.0) ||
        { echo "sdl12-compat is not installed (libsdl1.2-compat)" >&2; exit 2; }
    preload=$fast_clock:$compat
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brakon-soak.XXXXXX")
xvfb_pid=""
game_pid=""
finish() {
    [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# A display number of Xvfb's own choosing, so that soaks and tests can run side by side.
mkfifo "$work/displayfd"
Xvfb -noreset -nolisten tcp -screen 0 800x600x24 -displayfd 3 3>"$work/displayfd" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r display_number <"$work/displayfd"
export DISPLAY=":$display_number"

# A fresh player's score file in the working directory keeps the build tree's own untouched.
mkdir "$work/cwd"
printf '\000\000\000\000' >"$work/cwd/brakon.scores"
(
    cd "$work/cwd"
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LD_PRELOAD=$preload \
        exec "$game" >"$work/out" 2>"$work/err" </dev/null
) &
game_pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Brakon OS4$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game's window did not show" >&2; cat "$work/err" >&2; exit 1; }

random() { # a number from 0 to $1 - 1
    echo $(($(od -An -N4 -tu4 /dev/urandom | tr -d ' ') % $1))
}
# Random places on the ground, where the enemies walk; never on the game-over panel's quit
# button, which a shot's release would press.
random_target() {
    while :; do
        x=$(random 640)
        y=$((300 + $(random 180)))
        if [ "$x" -lt 270 ] || [ "$x" -gt 370 ] || [ "$y" -lt 325 ] || [ "$y" -gt 375 ]; then
            return
        fi
    done
}
act() {
    xdotool mousemove --window "$window" "$1" "$2" click "$3" 2>/dev/null
}

# The game's CPU time in clock ticks: it runs flat out while playing and waits, nearly idle,
# while the game-over panel is up.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$game_pid/stat" 2>/dev/null || echo 0
}
ticks_per_second=$(getconf CLK_TCK)
idle_ticks=$((ticks_per_second / 4)) # under a quarter of a core over a second

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }
descriptors() { ls "/proc/$game_pid/fd" | wc -l; }

name=$sdl; [ "$sdl" = classic ] || name=sdl12-compat
echo "Soaking the game on the $name SDL for $minutes minute(s) at tenfold speed (display $DISPLAY)"
series="$work/series"
start=$(date +%s)
end=$((start + minutes * 60))
next_sample=$start
next_check=$((start + 1))
last_ticks=$(cpu_ticks)
rounds=0
while :; do
    now=$(date +%s)
    kill -0 "$game_pid" 2>/dev/null || break
    if [ "$now" -ge "$next_sample" ]; then
        echo "$((now - start)) $(rss_kb) $(descriptors) $rounds" >>"$series"
        next_sample=$((next_sample + 30))
    fi
    [ "$now" -lt "$end" ] || break
    if [ "$now" -ge "$next_check" ]; then
        ticks=$(cpu_ticks)
        if [ $((ticks - last_ticks)) -lt "$idle_ticks" ]; then
            act 300 315 1 # the panel's NEW GAME button
            rounds=$((rounds + 1))
            ticks=$(cpu_ticks)
        fi
        last_ticks=$ticks
        next_check=$((now + 1))
    fi
    random_target
    if [ "$(random 10)" -eq 0 ]; then
        act "$x" "$y" 3
    else
        act "$x" "$y" 1
    fi
    sleep 0.1
done

alive=yes
kill -0 "$game_pid" 2>/dev/null || alive=no
status=""
if [ "$alive" = yes ]; then
    xdotool key --window "$window" Escape 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
fi
set +e
wait "$game_pid"
status=$?
set -e
game_pid=""

echo
echo "seconds  RSS(kB)  descriptors  game-over panels"
awk '{ printf "%7d  %7d  %11d  %16d\n", $1, $2, $3, $4 }' "$series"
echo
echo "exit status $status; standard error:"
sed 's/^/  /' "$work/err"

# The first minute settles the caches; after it, memory and descriptors must stay put.
verdict=$(awk -v alive="$alive" -v status="$status" '
    { seconds[NR] = $1; rss[NR] = $2; fds[NR] = $3; rounds = $4 }
    END {
        base = 1
        for (i = 1; i <= NR; i++) if (seconds[i] >= 60) { base = i; break }
        growth = rss[NR] - rss[base]
        fail = ""
        if (alive != "yes") fail = fail " the game ended on its own;"
        if (status != 0) fail = fail " exit status " status ";"
        if (growth > 2048 + rss[base] / 20) fail = fail " RSS grew by " growth " kB;"
        if (fds[NR] != fds[base]) fail = fail " descriptors went from " fds[base] " to " fds[NR] ";"
        if (rounds == 0) fail = fail " no round came to its end;"
        printf "RSS %d -> %d kB (%+d kB after %d s), descriptors %d -> %d, %d game-over panels: ",
            rss[base], rss[NR], growth, seconds[NR] - seconds[base], fds[base], fds[NR], rounds
        print (fail == "" ? "PASS" : "FAIL:" fail)
    }' "$series")
echo "verdict: $verdict"
case $verdict in *PASS) exit 0 ;; *) exit 1 ;; esac
