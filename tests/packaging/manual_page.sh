#!/bin/sh
# The manual page names the data directory of this build and documents what a player needs.
set -eu
. "$(dirname "$0")/common.sh"
page=$1
data_dir=$2

lexgrog "$page" | grep -q -F '"brakon - ' || fail "whatis cannot read the NAME section of $page"
grep -q '@[A-Z_]*@' "$page" && fail "$page has unreplaced placeholders"
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
for wanted in "${data_dir}brakon.scores" "--version" "--help" "F10" "F11" "Escape" "shot.bmp" \
    "head -c 4 /dev/zero > brakon.scores" "SDL_AUDIODRIVER" "SDL_VIDEODRIVER" \
    "SDL12COMPAT_WINDOW_SCALING" "SDL12COMPAT_SCALE_METHOD" "New Game" "Quit" "EXIT STATUS" "FILES"
do
    printf '%s\n' "$text" | grep -q -F -- "$wanted" || fail "the manual page does not mention '$wanted'"
done
