#!/bin/sh
# scripts/play.sh builds in the checkout but starts the game in the caller's directory. Runs a
# copy of the script in a scratch checkout whose set-up and game only report where they ran, so
# the real build tree is left alone.
# Usage: play_script.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
checkout="$work/a checkout"
player="$work/the player's games"
mkdir -p "$checkout/scripts" "$checkout/build" "$player"
cp "$source_dir/scripts/play.sh" "$checkout/scripts/"
cat >"$checkout/scripts/setup.sh" <<'STUB'
#!/bin/sh
pwd >"$(dirname "$0")/../setup-ran-in"
STUB
cat >"$checkout/build/brakon" <<'STUB'
#!/bin/sh
pwd >"$(dirname "$0")/../game-ran-in"
printf '%s\n' "$@" >"$(dirname "$0")/../game-arguments"
STUB
chmod +x "$checkout/scripts/play.sh" "$checkout/scripts/setup.sh" "$checkout/build/brakon"

# Called by a relative path from the player's directory, with arguments for the game.
(cd "$player" && "../a checkout/scripts/play.sh" --help "two words") ||
    fail "play.sh failed"

[ "$(cat "$checkout/setup-ran-in")" = "$(cd "$checkout" && pwd)" ] ||
    fail "the set-up ran in $(cat "$checkout/setup-ran-in"), not in the checkout"
[ "$(cat "$checkout/game-ran-in")" = "$(cd "$player" && pwd)" ] ||
    fail "the game ran in $(cat "$checkout/game-ran-in"), not in the caller's directory"
[ "$(cat "$checkout/game-arguments")" = "$(printf '%s\n' --help "two words")" ] ||
    fail "the game was given: $(cat "$checkout/game-arguments")"

# A failed set-up starts no game and fails the command.
rm -f "$checkout/game-ran-in"
printf '#!/bin/sh\nexit 3\n' >"$checkout/scripts/setup.sh"
if (cd "$player" && "../a checkout/scripts/play.sh" 2>/dev/null); then
    fail "play.sh succeeded although the set-up failed"
fi
[ ! -e "$checkout/game-ran-in" ] || fail "the game started although the set-up failed"
echo "play.sh builds in the checkout and plays in the caller's directory"
