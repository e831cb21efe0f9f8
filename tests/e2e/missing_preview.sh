#!/usr/bin/env bash
# A track whose preview image is missing: browsing onto it with frames drawn between the
# keys shows no map for it (not the last track's) and the rest of the menu, and selecting
# and choosing it with both keys in one pass of the main loop starts its race instead of
# ending the game.
#
#   missing_preview.sh <woolrun binary> <generated data dir> [default artefacts dir]
set -euo pipefail

source "$(dirname "$0")/lib.sh" "$1" "$2" "${3:-}" e2e_preview

rm "$work/data/maps/3.dat"
# Where the preview turns and swells about (400, 350), and the track's name below it.
preview_band=140x120+330+290
name_band=200x14+300+453

step "to the track list"
launch_game
sleep 6.5
press space
press space
press Return
shot track1
expect_not_flat track1 $preview_band "track 1's preview"

step "keys with frames between"
press Right
press Right
running || fail "the game ended on the way to track 3: $(cat "$work/game.log")"
shot track3
[ "$(spread track3 $preview_band)" = 0 ] || fail "a map is shown for track 3, which has none"
expect_width track3 $name_band 60 75 "the name Track 3"
expect_width track3 $caption_band 65 80 "caption Start above the line"
expect_not_flat track3 120x60+20+517 "the logo"

step "keys in one pass"
press Left
shot track2
expect_not_flat track2 $preview_band "track 2's preview"
# Both presses and releases go out at once: the game reads them in one pass of its loop.
with_x xdotool key --window "$wid" --delay 0 Right Return
sleep 2
running || fail "the game ended choosing track 3: $(cat "$work/game.log")"
shot race3
expect_not_flat race3 800x128+0+472 "the instruments of the race"
hold Escape
shot paused3
expect_width paused3 $caption_band 95 115 "caption Track 3"

step "quit"
press Down
press Return
press Down
press Down
press Down
press Down
press_to_quit Return
expect_clean_exit
echo "PASS"
