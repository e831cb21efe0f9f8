#!/usr/bin/env bash
# The game of a sanitizer build, with the leak checker on, quits by a quit request (SIGTERM)
# in the menu, in a race and in a race's pause menu: each time with exit code 0 and no
# report. A game that quits in a race still holds the race, whose sounds borrow the
# intro's; those must be freed, not lost, at the end.
#
#   quit_leaks.sh <woolrun binary of a sanitizer build> <generated data dir>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/../../scripts/lib.sh"
. "$here/../support/script_helpers.sh"
game=$(realpath "$1")
data=$(realpath "$2")
sanitized_game "$game"

work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-quit-leaks-XXXXXX")
trap 'stop_started; rm -rf "$work"' EXIT
start_private_xvfb 1024x768 "$work" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display LIBGL_ALWAYS_SOFTWARE=1
# The mixer opens as with a sound card, so that every sound is decoded.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# From the window to the main menu: the intro takes keys from its third stage on.
to_menu() {
  sleep 5.5
  press space
  sleep 1
  press space
  sleep 1
}
# Track 1 from the menu, past its countdown.
to_race() {
  to_menu
  press Return
  press Return
  sleep 9
}
to_pause() {
  to_race
  hold Escape
  sleep 1
}

while read -r state; do
  echo "== SIGTERM in the $state"
  rm -rf "$work/data"
  cp -r "$data" "$work/data"
  log=$work/$state.log
  (cd "$work/data" && LD_PRELOAD=$game_preload ASAN_OPTIONS=$game_asan exec "$game") \
    2>"$log" >/dev/null &
  game_pid=$!
  wid=$(find_window) || fail "$state: no window: $(cat "$log")"
  "to_$state"
  running || fail "$state: the game ended before the quit request: $(cat "$log")"
  kill -TERM "$game_pid"
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" = 0 ] || fail "$state: exit code $status: $(cat "$log")"
  ! grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: ' "$log" ||
    fail "$state: the sanitizers reported: $(cat "$log")"
done <<'STATES'
menu
race
pause
STATES
echo "PASS"
