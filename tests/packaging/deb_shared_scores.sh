#!/bin/sh
# The package in a Debian system of its own, played by an ordinary user who is not in group
# games: the shared score file, which only that group may write, is loaded and saved however the
# game is ended and whatever the player's own directory holds, nothing but the C library ever
# runs with the group, and the running game holds the group no longer.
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
# open (output and errors into files), no-output (standard output closed) or none (all three
# closed). Signals are as a terminal leaves them, none ignored (a shell starts its background
# commands with interrupts and quits ignored).
start_game() {
    : > "$out"
    : > "$err"
    set -- "$1" env -i --default-signal PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy chroot "$root" sh -c "cd /home/player &&
            exec setpriv --reuid=$player --regid=$player --clear-groups $bindir/brakon"
    streams=$1
    shift
    case $streams in
    open) "$@" > "$out" 2> "$err" & ;;
    no-output) "$@" >&- 2> "$err" & ;;
    none) "$@" <&- >&- 2>&- & ;;
    *) fail "no such standard streams: $streams" ;;
    esac
    game=$!
}

# Waits until the game has loaded its best results, which it says on standard output (line $1),
# or, with no standard output to say it on, until it catches signal $2, which it takes from then
# on as a request to end: the game loads and saves all the same.
wait_for_game() {
    caught=$((1 << ($(signal_number "$2") - 1)))
    tries=0
    while :; do
        if [ -n "$1" ]; then
            grep -q -x -F "$1" "$out" && return
        else
            mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$game/status" 2>/dev/null) || mask=0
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
    trap 'kill -KILL $game 2>/dev/null || true' EXIT
    wait_for_game "$loaded" "$signal"

    # Playing, it is the game behind the launcher and holds the player's group alone: real,
    # effective, saved and file-system ids.
    [ "$(readlink "/proc/$game/exe")" = "$(readlink -f "$root")$gamedir/brakon" ] ||
        fail "$run: the running program is $(readlink "/proc/$game/exe"), not the game"
    status=$(grep -E '^(Gid|Groups):' "/proc/$game/status")
    printf '%s\n' "$status" | grep -q -x -E "Gid:\s+$player\s+$player\s+$player\s+$player" ||
        fail "$run: the running game keeps another group: $status"
    printf '%s\n' "$status" | grep -E '^Groups:' | grep -q -w "$games_gid" &&
        fail "$run: the running game is in group games: $status"

    if [ "$meanwhile" != - ]; then
        write_bytes "$scores" "$meanwhile"
        touch -d '2000-01-01 00:00:00' "$scores"
    fi
    written=$(stat -c %Y "$scores")

    kill -s "$signal" $game
    code=0
    wait $game || code=$?
    trap - EXIT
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
