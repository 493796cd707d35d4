#!/bin/sh
# The package in a Debian system of its own, played by an ordinary user who is not in group
# games: the shared score file, which only that group may write, is loaded and saved when the
# game is ended by SIGTERM, and the running game holds the group no longer.
#
# The system is made with mmdebstrap (variant apt, the release and mirrors of this machine's apt
# sources) and the package installed into it with apt, which also checks that its dependencies
# can be met. It needs the superuser (mmdebstrap's root mode, chroot) and a reachable mirror.
set -eu
. "$(dirname "$0")/common.sh"

[ "$(id -u)" -eq 0 ] || fail "making and entering the throwaway system needs the superuser"
deb=$(readlink -f "$DEB_DIR/brakon.deb")
root="$WORK/root"
rm -rf "$WORK"
mkdir -p "$WORK"

sources=
for candidate in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
    [ -s "$candidate" ] && { sources=$candidate; break; }
done
[ -n "$sources" ] || fail "this machine has no apt sources to make a Debian system from"
. /etc/os-release
mmdebstrap --variant=apt --mode=root \
    --customize-hook="copy-in $deb /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install --yes --no-install-recommends /tmp/$(basename "$deb")" \
    "$VERSION_CODENAME" "$root" "$sources" > "$WORK/mmdebstrap.log" 2>&1 ||
    fail "mmdebstrap: $(tail -n 30 "$WORK/mmdebstrap.log")"

SCORE_DIR=$(cache_value BRAKON_DEB_SCORE_DIR)
scores="$root$SCORE_DIR/brakon.scores"
games_gid=$(sed -n 's/^games:[^:]*:\([0-9]*\):.*/\1/p' "$root/etc/group")
[ -n "$games_gid" ] || fail "the system has no group games"
[ "$(stat -c '%a %U:%G' "$scores")" = "664 root:games" ] ||
    fail "$scores is $(stat -c '%a %U:%G' "$scores"), not 664 root:games"

# 12 kills and 1200 points, written long ago.
printf '\000\014\004\260' > "$scores"
touch -d '2000-01-01 00:00:00' "$scores"
before=$(stat -c %Y "$scores")

player=4321
bindir=$(installed_bindir)
out="$WORK/out.txt"
err="$WORK/err.txt"
# The player's own directory holds no score file, so the shared one is the one used.
mkdir -p "$root/home/player"
chown "$player:$player" "$root/home/player"
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    chroot "$root" sh -c "cd /home/player &&
        exec setpriv --reuid=$player --regid=$player --clear-groups $bindir/brakon" \
    > "$out" 2> "$err" &
game=$!
trap 'kill -KILL $game 2>/dev/null || true' EXIT

# Start-up ends with the load of the best results.
loaded="Loading highscores from file '${DATA_DIR}brakon.scores'"
tries=0
until grep -q -x -F "$loaded" "$out"; do
    kill -0 $game 2>/dev/null || fail "the game ended at start-up: $(cat "$out" "$err")"
    tries=$((tries + 1))
    [ $tries -lt 1200 ] || fail "the game did not load its best results: $(cat "$out" "$err")"
    sleep 0.1
done

# Playing, it holds the player's group alone: real, effective, saved and file-system ids.
status=$(grep -E '^(Gid|Groups):' "/proc/$game/status")
printf '%s\n' "$status" | grep -q -x -E "Gid:\s+$player\s+$player\s+$player\s+$player" ||
    fail "the running game keeps another group: $status"
printf '%s\n' "$status" | grep -E '^Groups:' | grep -q -w "$games_gid" &&
    fail "the running game is in group games: $status"

kill -TERM $game
code=0
wait $game || code=$?
trap - EXIT
[ $code -eq 0 ] || fail "the game ended with status $code: $(cat "$out" "$err")"
grep -q -x -F "Saving highscores to file '${DATA_DIR}brakon.scores'" "$out" ||
    fail "the game did not save: $(cat "$out")"
[ ! -s "$err" ] || fail "the game reported errors: $(cat "$err")"
expect_bytes "$scores" 000c04b0
[ "$(stat -c %Y "$scores")" != "$before" ] || fail "the shared score file was not rewritten"
echo "the player's game saved to $scores and ran without group games"
