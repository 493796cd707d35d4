#!/bin/sh
# Sets up and builds the game in the checkout, then starts it in the directory it was called
# from: that is where the player's own brakon.scores is looked for first and where F10 saves
# shot.bmp.
set -eu
checkout=$(cd "$(dirname "$0")/.." && pwd)
(cd "$checkout" && scripts/setup.sh)
exec "$checkout/build/brakon" "$@"
