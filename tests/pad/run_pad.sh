#!/usr/bin/env bash
# The gamepad companion with the real game, one case a run:
#
#   walk      the menu walked with the controller (the stick and the d-pad, A, Back): ready
#             within 2 s of the window, one press for a button held 150 ms, Sound turned
#             off in the options, and Exit with A held: the game quits with settings.cfg
#             changed, and the companion ends and leaves no key down
#   fullscreen  the game full screen (it grabs the keyboard): the companion, started first,
#             types into it; Exit chosen with the pad quits the game
#   race      holding the right trigger drives the car: the world scrolls under it
#   focus     with another window focused nothing reaches it or the game; a button held
#             when the game loses the keyboard is let go unseen by the other window, and
#             gives nothing back in the game until pressed again
#   endings   SIGTERM, SIGINT, SIGHUP, SIGQUIT, the controller pulled out, the display connection
#             cut, the game killed: each with the right trigger held, and no key left down
#   layouts   French and German keyboards (set while game and companion run), with the game
#             on the classic SDL 1.2 and on the compatibility library reading keys by their
#             place: accelerate and brake go out as the keys the game takes for a and z,
#             and the trigger drives the car
#   refusals  bad arguments, no display, a display without XTest, a game already gone
#   idle      the companion sleeps: no wake-up in 3 s without a controller
#
#   run_pad.sh CASE <woolrun> <woolrun-pad> <shim library> <xtool> <data dir> [artefacts dir]
#
# Screenshots go to $WOOLRUN_ARTIFACTS/pad_CASE (default: the last argument), and also to
# $WOOLRUN_PAD_EVIDENCE when it is set.
set -euo pipefail

case=$1
pad=$(realpath "$3")
shim=$(realpath "$4")
xtool=$(realpath "$5")
here=$(dirname "$0")
source "$here/../e2e/lib.sh" "$2" "$6" "${7:-}" "pad_$case"
source "$here/lib.sh"

# From the window to the main menu: the intro takes keys from its third stage on (264
# ticks), and a key on the story page leads on to the menu.
to_menu() {
  sleep 5.5
  tap a
  tap a
  shot menu
  expect_width menu $caption_band 50 70 "caption Menu"
}

# The companion types into the window 2 s after it showed (the intro takes no key yet).
expect_ready() {
  sleep 2
  button a 1
  expect_keys Return "A 2 s after the window showed"
  button a 0
  expect_keys "" "A let go"
}

walk() {
  step "the companion first, then the game's window"
  start_window_manager
  start_game_only
  start_pad
  wait_for_window
  expect_ready

  step "to the options: the stick down once, A"
  to_menu
  flick lefty 30000
  tap a
  shot options
  expect_width options $caption_band 95 115 "caption Options (one push of the stick moved one item)"
  expect_selected options 1 "the options page opened"

  step "sound off: the d-pad down, A"
  tap dpdown
  tap a
  tap dpup # the selector off the item, so that only its caption is measured
  shot no_sound
  expect_width no_sound "$(item_band 2)" 75 88 "item No sound"

  step "back, and Exit with A held"
  tap back
  shot back_at_top
  expect_width back_at_top $caption_band 50 70 "caption Menu after Back"
  expect_selected back_at_top 2 "back from the options"
  tap dpdown
  tap dpdown
  tap dpdown
  shot exit_selected
  expect_selected exit_selected 5 "three presses of the d-pad down"
  mark_ending
  button a 1
  expect_clean_exit
  expect_keys "" "A still held when the game quit"
  expect_pad_ended 0 "" "the game quit"
  expected=$(printf 'fullscreen=0\r\nsound=0\r\nmusic=1\r\n' | od -An -c)
  actual=$(od -An -c "$work/data/settings.cfg")
  [ "$actual" = "$expected" ] || fail "settings.cfg holds: $actual"
}

# From the menu to a race of the first track, past its countdown (500 ticks, 8 s).
to_race() {
  tap a
  tap a
  sleep 9
}
# Holds the right trigger for 3 s and checks that the world scrolled, with the key the
# game takes for a (named as the layout names it) down meanwhile.
drive() { # key name
  shot standing
  sleep 1
  shot still_standing
  pad_send axis righttrigger 32767
  expect_keys "$1" "the right trigger held"
  sleep 3
  shot driving
  pad_send axis righttrigger 0
  expect_keys "" "the right trigger let go"
  # Traffic moves in every frame; the car standing still keeps the rest of the picture.
  standing=$(compare -metric AE -fuzz 10% "$(shot_file standing)" "$(shot_file still_standing)" null: 2>&1 || true)
  driving=$(compare -metric AE -fuzz 10% "$(shot_file standing)" "$(shot_file driving)" null: 2>&1 || true)
  echo "pixels changed: $standing standing, $driving after driving"
  [ "${driving%% *}" -gt $((${standing%% *} * 4 + 20000)) ] ||
    fail "the picture barely moved with the trigger held ($driving pixels against $standing)"
}

fullscreen() {
  printf 'fullscreen=1\r\nsound=1\r\nmusic=1\r\n' >"$work/data/settings.cfg"
  start_window_manager
  start_game_only
  start_pad
  wait_for_window
  expect_ready
  sleep 3.5
  tap a
  tap a
  step "Exit, four items down, chosen with A"
  for _ in 1 2 3 4; do
    tap dpdown
  done
  mark_ending
  button a 1
  expect_clean_exit
  expect_keys "" "after the game quit"
  expect_pad_ended 0 "" "the game quit"
}

race() {
  start_window_manager
  start_game_only
  start_pad
  wait_for_window
  to_menu
  step "a race, through the track list, the right trigger held for 3 s"
  to_race
  drive a
}

layouts() {
  start_window_manager
  local compat=(LD_LIBRARY_PATH="$WOOLRUN_SDL12_COMPAT_DIR" SDL12COMPAT_USE_KEYBOARD_LAYOUT=0)
  local layout library accelerate brake
  while read -r layout library accelerate brake; do
    step "$layout keyboard, $library library: accelerate is $accelerate, brake $brake"
    if [ "$library" = classic ]; then
      start_game_only
    else
      start_game_only "${compat[@]}"
    fi
    start_pad
    wait_for_window
    # The layout changes under the running game and companion.
    sleep 0.5
    with_x setxkbmap "$layout"
    shot_prefix=""
    to_menu
    to_race
    shot_prefix=$layout-$library
    drive "$accelerate"
    button b 1
    expect_keys "$brake" "B held"
    button b 0
    expect_keys "" "B let go"
    mark_ending
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    expect_pad_ended 0 "" "the game ended"
  done <<'ROWS'
fr classic a z
fr by-place q w
de by-place a y
ROWS
}

focus() {
  start_window_manager
  start_game_only
  start_pad
  wait_for_window
  to_menu
  xev -name other >"$work/xev.log" 2>&1 &
  other_pid=$!
  local other=""
  for _ in $(seq 50); do
    other=$(xdotool search --name '^other$' 2>/dev/null | head -n1 || true)
    [ -n "$other" ] && break
    sleep 0.1
  done
  [ -n "$other" ] || fail "no other window"

  step "every button and push with the other window focused"
  with_x xdotool windowactivate --sync "$other"
  sleep 0.3
  shot before
  for input in a b x start back dpdown rightshoulder leftshoulder; do
    button $input 1
    sleep 0.2
    [ -z "$(keys_down)" ] || fail "$input held with the other window focused: keys [$(keys_down)]"
    button $input 0
  done
  for push in "lefty 30000" "leftx -30000" "righttrigger 32767" "lefttrigger 32767"; do
    pad_send axis $push
    sleep 0.2
    [ -z "$(keys_down)" ] || fail "axis $push with the other window focused: keys [$(keys_down)]"
    pad_send axis ${push% *} 0
  done
  sleep 0.3
  shot after
  expect_width after $caption_band 50 70 "caption Menu after the inputs to the other window"
  expect_selected after 1 "after the inputs to the other window"

  step "the focus lost with the trigger held"
  with_x xdotool windowactivate --sync "$wid"
  sleep 0.3
  pad_send axis righttrigger 32767
  expect_keys a "the right trigger held in the game"
  with_x xdotool windowactivate --sync "$other"
  expect_keys "" "the trigger held as the other window took the keyboard"

  step "back in the game, the trigger still held"
  with_x xdotool windowactivate --sync "$wid"
  sleep 0.3
  [ -z "$(keys_down)" ] || fail "a trigger held since the other window gave keys [$(keys_down)]"
  pad_send axis righttrigger 0
  pad_send axis righttrigger 32767
  expect_keys a "the trigger pulled again"
  pad_send axis righttrigger 0
  expect_keys "" "the trigger let go"
  tap dpdown
  shot moved
  expect_selected moved 2 "the d-pad down once the game had the keyboard again"

  key_events=$(grep -cE '^Key(Press|Release) event' "$work/xev.log" || true)
  focus_events=$(grep -cE '^Focus(In|Out) event' "$work/xev.log" || true)
  echo "the other window saw $key_events key events and $focus_events focus events"
  [ "$key_events" = 0 ] || fail "the other window saw key events: $(grep -A2 '^Key' "$work/xev.log")"
}

endings() {
  start_window_manager
  start_game_only
  wait_for_window
  sleep 1
  local ending
  for ending in TERM INT HUP QUIT detach cut-connection kill-game; do
    step "$ending with the right trigger held"
    start_pad
    sleep 0.5
    pad_send axis righttrigger 32767
    expect_keys a "$ending: the trigger held"
    mark_ending
    case $ending in
    TERM | INT | HUP | QUIT)
      kill -"$ending" "$pad_pid"
      expect_keys "" "after SIG$ending"
      expect_pad_ended 0 "" "SIG$ending"
      ;;
    detach)
      pad_send detach
      expect_keys "" "the controller pulled out"
      pad_running || fail "the companion ended with its controller"
      pad_send attach
      pad_send axis righttrigger 32767
      expect_keys a "a controller plugged in again"
      mark_ending
      kill "$pad_pid"
      expect_pad_ended 0 "" "SIGTERM after the controller came back"
      ;;
    cut-connection)
      with_x "$xtool" cut "$pad_pid"
      expect_keys "" "the display connection cut"
      expect_pad_ended 1 "Woolrun: no gamepad: the connection to the display was lost" "the cut"
      ;;
    kill-game)
      kill -KILL "$game_pid"
      wait "$game_pid" 2>/dev/null || true
      game_pid=""
      expect_keys "" "the game killed"
      expect_pad_ended 0 "" "the game killed"
      ;;
    esac
    expect_keys "" "$ending: a moment later"
  done
}

refusals() {
  start_game_only
  wait_for_window
  local usage="Usage: woolrun-pad --game-pid PID"
  local arguments
  for arguments in "" "--game-pid" "--game-pid x" "--game-pid 0" "--game-pid 12 more" "--pid $game_pid"; do
    status=0
    # shellcheck disable=SC2086
    out=$("$pad" $arguments 2>&1) || status=$?
    [ "$status" = 2 ] && [ "$out" = "$usage" ] ||
      fail "arguments [$arguments]: exit code $status, output [$out]"
  done
  status=0
  out=$(env -u DISPLAY "$pad" --game-pid "$game_pid" 2>&1) || status=$?
  [ "$status" = 1 ] && [ "$out" = "Woolrun: no gamepad: no display (DISPLAY is not set)" ] ||
    fail "no display: exit code $status, output [$out]"

  # A second server, without XTest.
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -extension XTEST 3>"$work/bare" \
    >/dev/null 2>&1 &
  local bare_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/bare" ] && break
    sleep 0.1
  done
  local bare=":$(head -n1 "$work/bare")"
  status=0
  out=$(DISPLAY=$bare "$pad" --game-pid "$game_pid" 2>&1) || status=$?
  kill "$bare_pid"
  [ "$status" = 1 ] && [ "$out" = "Woolrun: no gamepad: the display $bare has no XTest extension" ] ||
    fail "no XTest: exit code $status, output [$out]"

  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  local gone=$game_pid
  game_pid=""
  status=0
  out=$(timeout 2 "$pad" --game-pid "$gone" 2>&1) || status=$?
  [ "$status" = 0 ] && [ -z "$out" ] || fail "a game already gone: exit code $status, output [$out]"
}

idle() {
  start_window_manager
  start_game_only
  wait_for_window
  start_pad
  pad_send detach
  sleep 1
  step "3 s without a controller, traced"
  strace -f -p "$pad_pid" -o "$work/trace" &
  local tracer=$!
  sleep 3
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null || true
  calls=$(grep -cvE 'attached|detached|resumed|restart_syscall' "$work/trace" || true)
  echo "system calls in 3 s: $calls"
  [ "$calls" -le 4 ] || fail "the companion is awake without a controller: $(head -20 "$work/trace")"
  mark_ending
  kill "$pad_pid"
  expect_pad_ended 0 "" "SIGTERM"
}

"$case"
echo "PASS"
