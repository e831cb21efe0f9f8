#!/usr/bin/env bash
# Plays the game from the intro to a race and back, then quits, checking each screen by
# its pixels and the settings file the game leaves behind.
#
#   run_game.sh <woolrun binary> <generated data dir> [default artefacts dir]
#
# Screenshots go to $WOOLRUN_ARTIFACTS/e2e (default: the third argument); lib.sh has the
# private X server, the data copy and the helpers.
set -euo pipefail

source "$(dirname "$0")/lib.sh" "$1" "$2" "${3:-}" e2e

# --- intro ---------------------------------------------------------------------------------
step "start"
launch_game
# Stages 0 and 1 last 264 ticks (4.2 s); stage 2 shows the logo and "presents".
sleep 2.5
shot intro_stage1
sleep 3.5
running || fail "the game ended in the intro: $(cat "$work/game.log")"
shot intro_stage2
expect_not_flat intro_stage2 400x200+200+100 "intro logo"
expect_not_flat intro_stage2 200x40+300+380 "intro presents"

step "story"
press space
shot story
expect_not_flat story 600x28+100+76 "story first line"

step "menu"
press space
shot menu_top
expect_width menu_top $caption_band 50 70 "caption Menu"
for item in 1 2 3 4 5; do
  expect_not_flat menu_top "$(item_band $item)" "menu item $item"
done

step "race"
press Return
press Return
sleep 2
shot race
expect_not_flat race 800x440+0+0 "the track"
expect_not_flat race 800x128+0+472 "the instruments"

step "pause"
hold Escape
shot paused
expect_width paused $caption_band 95 115 "caption Track 1"
expect_width paused "$(item_band 2)" 35 48 "item Exit"
# The selected item has the selector's arrows either side; between them only its text.
expect_width paused 120x14+340+273 70 85 "item Continue"

step "continue"
press Return
sleep 0.5
shot continued
expect_not_flat continued 800x128+0+472 "the instruments after Continue"
changed=$(compare -metric AE -fuzz 10% "$artifacts/paused.png" "$artifacts/continued.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 100000 ] 2>/dev/null || fail "still on the pause menu ($changed pixels changed)"

step "exit the race"
hold Escape
press Down
press Return
shot back_at_top
expect_width back_at_top $caption_band 50 70 "caption Menu after Exit"

step "options"
press Down
press Return
shot options
expect_width options $caption_band 95 115 "caption Options"
expect_width options "$(item_band 2)" 45 58 "item Sound"
press Down
press Return
press Up # the selector off the item, so that only its caption is measured
shot no_sound
expect_width no_sound "$(item_band 2)" 75 88 "item No sound"

step "quit"
press Escape
press Down
press Down
press Down
shot exit_selected
press_to_quit Return
expect_clean_exit

expected=$(printf 'fullscreen=0\r\nsound=0\r\nmusic=1\r\n' | od -An -c)
actual=$(od -An -c "$work/data/settings.cfg")
[ "$actual" = "$expected" ] || fail "settings.cfg holds: $actual"
echo "PASS"
