#!/usr/bin/env bash
# A wall clock set back ten minutes in the middle of a race (NTP, a resume from suspend, a
# hand) must not stop the race: the picture goes on moving and escape still pauses it.
# The game runs under libfaketime, which shifts the wall clock (gettimeofday, the real-time
# clock) by what a file says and leaves the monotonic clock alone, as the system does.
#
#   clock_step.sh <woolrun binary> <generated data dir> [default artefacts dir]
set -euo pipefail

source "$(dirname "$0")/lib.sh" "$1" "$2" "${3:-}" clock_step

faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1 || true)
[ -n "$faketime_lib" ] || fail "libfaketime is not installed (package faketime)"
offset="$work/wall_offset"
echo "+0" >"$offset"
# An AddressSanitizer build (the sanitizer stage) wants its runtime first among the
# libraries; libfaketime only wraps the clock calls, so the order does no harm.
cat >"$work/game_at_shifted_time" <<WRAPPER
#!/bin/sh
ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0" \\
LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$offset" FAKETIME_NO_CACHE=1 \\
  FAKETIME_DONT_FAKE_MONOTONIC=1 exec "$game"
WRAPPER
chmod +x "$work/game_at_shifted_time"
game="$work/game_at_shifted_time"

# The number of pixels that differ between two screenshots of the world.
world_changed() {
  local out
  out=$(compare -metric AE -fuzz 2% "$artifacts/$1.png" "$artifacts/$2.png" null: 2>&1 || true)
  echo "${out%% *}"
}

# Whether a screenshot shows the menu's top page: the caption "Menu" over its items.
shows_menu_top() {
  local w
  w=$(bright_width "$1" "$caption_band")
  [ "$w" -ge 50 ] && [ "$w" -le 70 ] && [ "$(bright_width "$1" "$(item_band 5)")" -gt 0 ]
}

step "to a race"
launch_game
sleep 5 # the intro's first stages ignore keys
# One press a screen, intro then story, each screen checked before the next press: on a
# loaded machine the intro may still be ignoring keys after those seconds, and a press it
# ignored would otherwise fall through to the menu and start no race.
for _ in 1 2 3 4 5 6; do
  shot to_menu
  shows_menu_top to_menu && break
  press space
  sleep 1
done
shot to_menu
shows_menu_top to_menu || fail "the menu did not show after the intro and the story"
press Return
press Return
sleep 1
shot race

step "the wall clock goes back ten minutes"
echo "-10m" >"$offset"
sleep 0.5
shot after_step_1
sleep 1
shot after_step_2
# In "Get ready" the view still turns onto the car and the traffic drives.
moved=$(world_changed after_step_1 after_step_2)
[ "$moved" -gt 1000 ] 2>/dev/null || fail "the race stood still after the clock step ($moved pixels changed)"

step "escape pauses the race"
hold Escape
shot paused
expect_width paused $caption_band 95 115 "caption Track 1 after the clock step"

step "quit"
press Down
press Return # "Exit" under the track: back to the top page
for _ in 1 2 3 4; do press Down; done
press_to_quit Return
expect_clean_exit
echo "clock step test passed"
