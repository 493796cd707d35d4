#!/bin/sh
# The package in a Debian system of its own, played by an ordinary user who is not in group
# games: the shared score file, which only that group may write, is loaded and saved however the
# game is ended and whatever the player's own directory holds, nothing but the C library ever
# runs with the group, and only the keeper that the player starts holds the group or the file:
# the game behind it holds neither, and whatever the player does to the game (take its
# descriptors, put a library of their own into it, speak to the keeper in its place, limit the
# size of the files it writes) can at most report a game, folded by the pair rule.
#
# The system is one of this machine's release (common.sh: debian_system) with the package
# installed by dpkg. It needs the superuser (chroot) and, once a day, a reachable mirror.
set -eu
. "$(dirname "$0")/common.sh"

[ "$(id -u)" -eq 0 ] || fail "making and entering the throwaway system needs the superuser"
deb=$(readlink -f "$DEB_DIR/brakon.deb")
root="$WORK/root"
rm -rf "$WORK"
mkdir -p "$WORK"

debian_system "$root" "$deb"

SCORE_DIR=$(package_score_dir "$deb")
scores="$root$SCORE_DIR/brakon.scores"
games_gid=$(sed -n 's/^games:[^:]*:\([0-9]*\):.*/\1/p' "$root/etc/group")
[ -n "$games_gid" ] || fail "the system has no group games"
[ "$(stat -c '%a %U:%G' "$scores")" = "664 root:games" ] ||
    fail "$scores is $(stat -c '%a %U:%G' "$scores"), not 664 root:games"

# Every library a program needs runs its constructors before main: the one setgid program, the
# launcher that players start, needs no library but the C library, and the game that it starts
# once it has given the group up is no setgid program.
bindir=$(installed_bindir)
gamedir=$(installed_gamedir)
launcher="$root$bindir/brakon"
[ "$(stat -c '%a %U:%G' "$launcher")" = "2755 root:games" ] ||
    fail "$bindir/brakon is $(stat -c '%a %U:%G' "$launcher"), not 2755 root:games"
needed_libraries "$launcher" | grep -q -v -x 'libc\.so\.[0-9.]*' &&
    fail "the setgid launcher needs more than the C library: $(needed_libraries "$launcher")"
game_mode=$(stat -c '%a %U:%G' "$root$gamedir/brakon")
[ "$game_mode" = "755 root:root" ] || fail "the game $gamedir/brakon is $game_mode, not 755 root:root"

player=4321
home="$root/home/player"
out="$WORK/out.txt"
err="$WORK/err.txt"
shared_name="${DATA_DIR}brakon.scores"

# A program and a library of the player's, built here for the same release: the probe takes
# what the kernel lets any user take from their own processes; the library tries to write the
# shared record from inside whatever process loads it.
probe_dir=/opt/brakon-probe
mkdir -p "$root$probe_dir"
compiler=$(cache_value CMAKE_CXX_COMPILER)
"$compiler" -std=c++17 -O2 -o "$root$probe_dir/keeper_probe" \
    "$SOURCE_DIR/tests/packaging/keeper_probe.cpp" > "$WORK/probe.log" 2>&1 ||
    fail "cannot build the probe: $(cat "$WORK/probe.log")"
library_log=/tmp/brakon-player-library.log
"$compiler" -std=c++17 -O2 -shared -fPIC -o "$root$probe_dir/player_library.so" \
    "-DSCORE_FILE=\"$SCORE_DIR/brakon.scores\"" "-DLOG_FILE=\"$library_log\"" \
    "-DGAMES_GID=$games_gid" "$SOURCE_DIR/tests/packaging/player_library.cpp" \
    > "$WORK/library.log" 2>&1 || fail "cannot build the library: $(cat "$WORK/library.log")"
chmod -R a+rX "$root$probe_dir"

# The number of the signal named $1.
signal_number() {
    number=1
    while [ "$(kill -l $number)" != "$1" ]; do
        number=$((number + 1))
        [ $number -le 64 ] || fail "no signal $1"
    done
    echo $number
}

# Starts the installed game as the player, in their own directory, with the standard streams $1:
# open (output and errors into files), piped (the same through pipes, which no file-size limit
# cuts short), no-output (standard output closed) or none (all three closed). Signals are as a
# terminal leaves them, none ignored (a shell starts its background commands with interrupts and
# quits ignored). GAME_ENV holds variables that the player sets for the launcher alone, and
# GAME_PREFIX is a command that the superuser runs the player's start under (prlimit, say).
start_game() {
    : > "$out"
    : > "$err"
    streams=$1
    set -- env -i --default-signal PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy chroot "$root" sh -c "cd /home/player &&
            exec ${GAME_PREFIX:-} setpriv --reuid=$player --regid=$player --clear-groups \
            env ${GAME_ENV:-} $bindir/brakon"
    case $streams in
    open) "$@" > "$out" 2> "$err" & ;;
    piped)
        rm -f "$WORK/out.fifo" "$WORK/err.fifo"
        mkfifo "$WORK/out.fifo" "$WORK/err.fifo"
        cat "$WORK/out.fifo" > "$out" &
        cat "$WORK/err.fifo" > "$err" &
        "$@" > "$WORK/out.fifo" 2> "$WORK/err.fifo" &
        ;;
    no-output) "$@" >&- 2> "$err" & ;;
    none) "$@" <&- >&- 2>&- & ;;
    *) fail "no such standard streams: $streams" ;;
    esac
    game=$!
    trap 'kill -KILL $game 2>/dev/null || true' EXIT
}

# The game behind the keeper that start_game started: the keeper's child.
find_game_child() {
    tries=0
    child=""
    while [ -z "$child" ]; do
        child=$(cat "/proc/$game/task/$game/children" 2>/dev/null | tr -d ' ') || child=""
        [ -n "$child" ] && return
        kill -0 $game 2>/dev/null || fail "the keeper ended at start-up: $(cat "$out" "$err")"
        tries=$((tries + 1))
        [ $tries -lt 1200 ] || fail "the keeper started no game: $(cat "$out" "$err")"
        sleep 0.1
    done
}

# Ends the game with signal $1 sent to the keeper, and waits for both; the status is in $code.
end_game() {
    kill -s "$1" $game
    code=0
    wait $game || code=$?
    wait
    trap - EXIT
}

# Runs command $@ as the player, outside the throwaway system (which has no /proc of its own).
as_player() {
    env -i PATH=/usr/bin:/bin setpriv --reuid=$player --regid=$player --clear-groups "$@"
}

# Runs the probe as the player against the running game with the checks given.
probe() {
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root" setpriv --reuid=$player --regid=$player \
        --clear-groups "$probe_dir/keeper_probe" "$game" "$child" "$SCORE_DIR/brakon.scores" "$@"
}

# Waits until the game has loaded its best results, which it says on standard output (line $1),
# or, with no standard output to say it on, until it catches signal $2, which it takes from then
# on as a request to end: the game loads and saves all the same.
wait_for_game() {
    find_game_child
    caught=$((1 << ($(signal_number "$2") - 1)))
    tries=0
    while :; do
        if [ -n "$1" ]; then
            grep -q -x -F "$1" "$out" && return
        else
            mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$child/status" 2>/dev/null) || mask=0
            [ $((0x${mask:-0} & caught)) -ne 0 ] && return
        fi
        kill -0 $game 2>/dev/null || fail "the game ended at start-up: $(cat "$out" "$err")"
        tries=$((tries + 1))
        [ $tries -lt 1200 ] || fail "the game did not start: $(cat "$out" "$err")"
        sleep 0.1
    done
}

# One game a line: the signal that ends it, its standard streams (see start_game), the score
# file in the player's own directory (write-protected; - for none), the shared file's record
# before the game, a record that another game stores in the shared file while this one runs
# (- for none) and the record that the shared file must hold once the game has ended. A record
# is written in hexadecimal: ffffffff is 65535 kills and points, 002a01a4 42 kills and 420 points,
# 000c04b0 12 kills and 1200 points.
#
# Every signal that asks a program to end ends the game through its save. With standard streams
# closed the game plays and saves all the same, and the shared file never takes the number of a
# closed stream, where the game's messages would be written into it. The player's file is read,
# but saving cannot write it and goes to the shared file, which must then keep its own record:
# neither a forged one nor one of 0, 0 (a file of five bytes holds no record and loads as 0, 0).
# A record stored meanwhile is better than this run's empty game, so it stays.
while read -r signal streams own before meanwhile after; do
    case $signal in '#'* | '') continue ;; esac
    run="$signal, streams $streams, own file $own, shared $before, meanwhile $meanwhile"

    # The shared file's record, written long ago.
    write_bytes "$scores" "$before"
    touch -d '2000-01-01 00:00:00' "$scores"
    rm -rf "$home"
    mkdir -p "$home"
    if [ "$own" = - ]; then
        loaded="Loading highscores from file '$shared_name'"
    else
        write_bytes "$home/brakon.scores" "$own"
        chmod 0444 "$home/brakon.scores"
        loaded="Loading highscores from file 'brakon.scores'"
    fi
    chown -R "$player:$player" "$home"
    [ "$streams" = open ] || loaded=""

    start_game "$streams"
    wait_for_game "$loaded" "$signal"

    # Playing, it is the game behind the keeper and holds the player's group alone: real,
    # effective, saved and file-system ids. The keeper, the launcher itself, keeps the group.
    [ "$(readlink "/proc/$child/exe")" = "$(readlink -f "$root")$gamedir/brakon" ] ||
        fail "$run: the running program is $(readlink "/proc/$child/exe"), not the game"
    status=$(grep -E '^(Gid|Groups):' "/proc/$child/status")
    printf '%s\n' "$status" | grep -q -x -E "Gid:\s+$player\s+$player\s+$player\s+$player" ||
        fail "$run: the running game keeps another group: $status"
    printf '%s\n' "$status" | grep -E '^Groups:' | grep -q -w "$games_gid" &&
        fail "$run: the running game is in group games: $status"
    grep -q -x -E "Gid:\s+$player\s+$games_gid\s+$games_gid\s+$games_gid" "/proc/$game/status" ||
        fail "$run: the keeper does not hold group games: $(grep '^Gid:' "/proc/$game/status")"

    if [ "$meanwhile" != - ]; then
        write_bytes "$scores" "$meanwhile"
        touch -d '2000-01-01 00:00:00' "$scores"
    fi
    written=$(stat -c %Y "$scores")

    end_game "$signal"
    [ $code -eq 0 ] || fail "$run: the game ended with status $code: $(cat "$out" "$err")"
    if [ "$streams" = open ]; then
        grep -q -x -F "Saving highscores to file '$shared_name'" "$out" ||
            fail "$run: the game did not save to $shared_name: $(cat "$out")"
    fi
    if [ "$streams" != none ]; then
        [ ! -s "$err" ] || fail "$run: the game reported errors: $(cat "$err")"
    fi
    (expect_bytes "$scores" "$after") || fail "$run: the shared score file lost its record"
    [ "$(stat -c %Y "$scores")" != "$written" ] ||
        fail "$run: the shared score file was not rewritten"
    if [ "$own" != - ]; then
        (expect_bytes "$home/brakon.scores" "$own") || fail "$run: the player's file changed"
    fi
    echo "$run: saved $after to $SCORE_DIR/brakon.scores, ran without group games"
done << 'EOF'
# signal streams   own file    shared    meanwhile  after
TERM    open       -           000c04b0  -          000c04b0
INT     open       -           000c04b0  -          000c04b0
HUP     open       -           000c04b0  -          000c04b0
QUIT    open       -           000c04b0  -          000c04b0
USR1    open       -           000c04b0  -          000c04b0
USR2    open       -           000c04b0  -          000c04b0
TERM    no-output  -           000c04b0  -          000c04b0
TERM    none       -           000c04b0  -          000c04b0
TERM    open       ffffffff    002a01a4  -          002a01a4
TERM    open       ffffffffff  002a01a4  -          002a01a4
TERM    open       -           000c04b0  002a01a4   002a01a4
EOF

# A fresh round: the shared record $1, an empty home, the game started with the streams $2,
# and loaded.
play_round() {
    write_bytes "$scores" "$1"
    rm -rf "$home" "$root$library_log"
    mkdir -p "$home"
    chown -R "$player:$player" "$home"
    start_game "$2"
    wait_for_game "Loading highscores from file '$shared_name'" TERM
}

# Fails unless the game ended with status 0, said it saved, and reported exactly the error
# lines $1 (empty for none).
expect_saved() {
    [ $code -eq 0 ] || fail "$1: the game ended with status $code: $(cat "$out" "$err")"
    grep -q -x -F "Saving highscores to file '$shared_name'" "$out" ||
        fail "$1: the game did not save to $shared_name: $(cat "$out")"
    [ "$(cat "$err")" = "$2" ] || fail "$1: the game reported '$(cat "$err")', not '$2'"
}

writing_error="Error occurred while writing highscores."

# The player takes what they can from the running game and speaks to the keeper in its place:
# the keeper cannot be attached to, the game holds no descriptor of the shared file, messages
# that are not exactly a game, a read or a store change nothing, and a game reported by the
# player's own program is folded by the pair rule, as a game with those numbers would be (what
# a shared record kept on the player's own machine can never tell apart).
play_round 002a01a4 open
probe keeper-closed no-score-fd refused report 50 600 K ||
    fail "the player's program reached further than a game's report"
as_player ls "/proc/$game/fd" > /dev/null 2>&1 && fail "the player can list the keeper's descriptors"
as_player ls "/proc/$child/fd" > /dev/null || fail "the player cannot list the game's descriptors"
(expect_bytes "$scores" 00320258) || fail "the reported game was not folded into the record"
end_game TERM
expect_saved "a probed game" ""
(expect_bytes "$scores" 00320258) || fail "the probed game's own save lost the record"
echo "probed: the keeper is closed, the game holds no score file, a report is folded by the rule"

# A library of the player's runs wherever the loader or SDL lets it (the game started on
# sdl12-compat loads SDL_DYNAMIC_API's library; the C library drops LD_PRELOAD and LD_AUDIT for
# a setgid program and the children it starts) and finds no group and no file to write. Both
# SDL 1.2 providers: the one the package brought, then the other, installed in its place.
# The file that the loader maps for libSDL-1.2.so.0; sdl12-compat's is version 1.2.x of it.
sdl_library() {
    lib=$(chroot "$root" ldconfig -p | sed -n 's/^[[:space:]]*libSDL-1\.2\.so\.0 (.*) => //p' |
        head -n 1)
    readlink -f "$root$lib"
}
game_uses_compat() {
    case $(sdl_library) in */libSDL-1.2.so.1.2.*) return 0 ;; esac
    return 1
}
try_libraries() {
    compat=no
    game_uses_compat && compat=yes
    for variable in SDL_DYNAMIC_API LD_PRELOAD LD_AUDIT; do
        GAME_ENV="$variable=$probe_dir/player_library.so" play_round 002a01a4 open
        end_game TERM
        # SDL 2 says that the library it loaded is no SDL, and plays on with its own (in
        # words of its version: "load overriding" on Debian 12, "load an overriding" on 13).
        if [ "$variable" = SDL_DYNAMIC_API ] && [ $compat = yes ]; then
            grep -v -x -E 'SDL Dynamic API Failure!|Couldn.t load (an )?overriding SDL library.*|' "$err" \
                > "$err.left" || true
            mv "$err.left" "$err"
        fi
        expect_saved "$variable" ""
        (expect_bytes "$scores" 002a01a4) || fail "$variable: the player's library changed the record"
        log="$root$library_log"
        if [ -f "$log" ]; then
            grep -v -E "gids $player $player $player regained 0 descriptors 0 opened Permission denied written 0$" \
                "$log" && fail "$variable: the player's library ran with more than the player's rights"
        fi
        if [ "$variable" = SDL_DYNAMIC_API ] && [ $compat = yes ]; then
            # The game is the only process of the start that loads SDL.
            grep -q ' gids ' "$log" 2>/dev/null ||
                fail "SDL_DYNAMIC_API: sdl12-compat did not load the library into the game"
        fi
        echo "$variable (sdl12-compat: $compat): $(cat "$log" 2>/dev/null | wc -l) process(es) ran the library, none with the group"
    done
}
try_libraries
if game_uses_compat; then
    other=libsdl1.2debian
else
    other=libsdl1.2-compat
fi
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root" apt-get update > "$WORK/provider.log" 2>&1 ||
    fail "apt-get update: $(tail -n 20 "$WORK/provider.log")"
if [ -n "$(chroot "$root" apt-cache policy "$other" 2>/dev/null | sed -n 's/^ *Candidate: //p' |
    grep -v -x '(none)')" ]; then
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root" \
        apt-get install --yes --no-install-recommends "$other" >> "$WORK/provider.log" 2>&1 ||
        fail "cannot install $other: $(tail -n 20 "$WORK/provider.log")"
    # Debian 12 keeps sdl12-compat beside the classic SDL, where only a library path the setgid
    # launcher drops would reach it: the system's libSDL-1.2.so.0 is pointed at it, as on
    # Debian 13, whose only SDL 1.2 it is.
    if [ "$other" = libsdl1.2-compat ] && ! game_uses_compat; then
        compat_library=$(chroot "$root" dpkg -L libsdl1.2-compat | grep '/libSDL-1\.2\.so\.0$')
        system_library=$(chroot "$root" ldconfig -p |
            sed -n 's/^[[:space:]]*libSDL-1\.2\.so\.0 (.*) => //p' | head -n 1)
        ln -sf "$compat_library" "$root$system_library"
    fi
    try_libraries
else
    echo "this release has no $other: the game was tried on its one SDL 1.2"
fi

# The keeper killed while the game runs: the game plays on, and its save says it could not write.
play_round 002a01a4 open
kill -KILL $game
wait $game || true
kill -s TERM "$child"
tries=0
while kill -0 "$child" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || fail "the game did not end without its keeper"
    sleep 0.1
done
trap - EXIT
wait
grep -q -x -F "Saving highscores to file '$shared_name'" "$out" ||
    fail "without its keeper the game did not save: $(cat "$out")"
[ "$(cat "$err")" = "$writing_error" ] || fail "without its keeper the game said '$(cat "$err")'"
(expect_bytes "$scores" 002a01a4) || fail "the game without its keeper changed the record"
echo "keeper killed: the game saved nothing and said so"

# A file-size limit set when the game starts holds for the keeper too: with room for fewer than
# four bytes nothing is written and both the report and the game's save say so; with four, the
# reported game is folded. Set on the running game, the limit is the game's alone, and the player
# cannot set one on the keeper.
for limit in 0 1 2 3 4; do
    GAME_PREFIX="prlimit --fsize=$limit" play_round 002a01a4 piped
    if [ "$limit" -lt 4 ]; then
        probe report 50 600 W || fail "limit $limit: the keeper wrote past the limit"
        end_game TERM
        expect_saved "limit $limit" "$writing_error"
        (expect_bytes "$scores" 002a01a4) || fail "limit $limit: the record changed"
    else
        probe report 50 600 K || fail "limit $limit: the keeper did not write"
        end_game TERM
        expect_saved "limit $limit" ""
        (expect_bytes "$scores" 00320258) || fail "limit $limit: the game was not folded in"
    fi
    echo "file-size limit $limit from the start: $(od -An -tx1 "$scores" | tr -d ' \n')"

    play_round 002a01a4 piped
    as_player prlimit --pid "$child" "--fsize=$limit" || fail "the player cannot limit their own game"
    as_player prlimit --pid "$game" "--fsize=$limit" 2>/dev/null &&
        fail "the player set a file-size limit on the keeper"
    probe report 50 600 K || fail "limit $limit on the game: the keeper did not write"
    end_game TERM
    expect_saved "limit $limit on the game" ""
    (expect_bytes "$scores" 00320258) || fail "limit $limit on the game: the game was not folded in"
    echo "file-size limit $limit on the running game: $(od -An -tx1 "$scores" | tr -d ' \n')"
done
