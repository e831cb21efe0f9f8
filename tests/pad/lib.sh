# The gamepad tests' common part, sourced by run_pad.sh after tests/e2e/lib.sh (which
# gives the private X server, the data copy, the pixel checks and $work): a window
# manager, the game started with the companion beside it, the virtual controller that the
# test shim attaches inside the companion, and the X server's own word on which keys are
# down.

wm_pid=""
pad_pid=""
other_pid=""
pad_runs=0
# Whatever is left of the case goes, and is waited for before its files are removed; no
# step of this can fail the case once it has passed.
pad_cleanup() {
  set +e
  local pid
  for pid in "$pad_pid" "$other_pid" "$wm_pid"; do
    [ -z "$pid" ] || { kill -KILL "$pid" && wait "$pid"; } 2>/dev/null
  done
  exec 7>&- 2>/dev/null
  cleanup
  true
}
trap pad_cleanup EXIT

# The window manager gives the focus to the window it maps, as on a desktop.
start_window_manager() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 0.5
}

# The game's window itself (the window manager's frame is around it): 800 x 600, so the
# pixel checks of tests/e2e/lib.sh measure it as they measure a whole screen.
# A row of a table of cases names its shots with $shot_prefix.
shot_file() { echo "$artifacts/${shot_prefix:+$shot_prefix-}$1.png"; }
shot() {
  with_x import -window "$wid" "$(shot_file "$1")"
  [ -z "${WOOLRUN_PAD_EVIDENCE:-}" ] ||
    cp "$(shot_file "$1")" "$WOOLRUN_PAD_EVIDENCE/$case-${shot_prefix:+$shot_prefix-}$1.png"
}

# The menu item the selector's arrows stand beside (the left arrow, whichever way it
# bobs, stays between x 200 and 330; item n's row is at y 280 + 40 (n - 1)); 0 for none.
selected_item() {
  local n
  for n in 1 2 3 4 5; do
    if awk -v s="$(spread "$1" "130x24+200+$((268 + 40 * (n - 1)))")" 'BEGIN { exit !(s > 0.02) }'; then
      echo "$n"
      return
    fi
  done
  echo 0
}
expect_selected() { # shot item what
  local got
  got=$(selected_item "$1")
  [ "$got" = "$2" ] || fail "$3: the selector is at item $got, wanted $2"
}

# Starts the game in the data copy (with the environment's NAME=VALUE arguments added),
# and returns at once with $game_pid set.
start_game_only() {
  (cd "$work/data" && exec env "$@" "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
}
# Waits for the game's window and sets $wid.
wait_for_window() {
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --name '^Woolrun$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && return 0
    running || fail "the game ended before its window showed: $(cat "$work/game.log")"
    sleep 0.1
  done
  fail "no window titled Woolrun"
}

# Starts the companion for the running game, with the shim and a controller attached.
start_pad() {
  pad_runs=$((pad_runs + 1))
  pad_log=$work/pad$pad_runs.log
  shim_log=$work/shim$pad_runs.log
  rm -f "$work/fifo" "$shim_log"
  mkfifo "$work/fifo"
  # A companion built with AddressSanitizer wants its runtime loaded before the shim.
  local preload=$shim asan
  asan=$(ldd "$pad" | awk '/libasan/ { print $3 }')
  [ -z "$asan" ] || preload=$asan:$shim
  WOOLRUN_PAD_SHIM=$work/fifo WOOLRUN_PAD_SHIM_LOG=$shim_log LD_PRELOAD=$preload \
    "$pad" --game-pid "$game_pid" >"$pad_log" 2>&1 &
  pad_pid=$!
  # Open for reading too, so that this never waits for a companion that did not start.
  exec 7<>"$work/fifo"
  pad_send attach
}
pad_running() { kill -0 "$pad_pid" 2>/dev/null; }
shim_done() { cat "$shim_log" 2>/dev/null | grep -c '^done' || true; }
# One line to the shim; returns when the shim has done it.
pad_send() {
  local done_before
  done_before=$(shim_done)
  echo "$*" >&7
  for _ in $(seq 200); do
    [ "$(shim_done)" -gt "$done_before" ] && return 0
    sleep 0.01
  done
  fail "the shim did not do: $* (the companion wrote: $(cat "$pad_log"))"
}
button() { pad_send button "$1" "$2"; }
# A press as a player makes it: down for 150 ms, then the time the game takes to show it.
tap() {
  button "$1" 1
  sleep 0.15
  button "$1" 0
  sleep 0.35
}
# The stick pushed one way (value) and let go.
flick() {
  pad_send axis "$1" "$2"
  sleep 0.15
  pad_send axis "$1" 0
  sleep 0.35
}

# The keys the X server has down, by name ("" for none).
keys_down() { with_x "$xtool" keys; }
# Waits up to a second for exactly these keys (a space-separated list) to be down.
expect_keys() { # keys what
  local got
  for _ in $(seq 20); do
    got=$(keys_down)
    if [ "$got" = "$1" ]; then
      echo "keys down [$got]: $2"
      return 0
    fi
    sleep 0.05
  done
  fail "$2: keys down [$got], wanted [$1]"
}
# Microseconds since the epoch.
now_us() { echo "${EPOCHREALTIME/./}"; }
# The moment of an ending, for expect_pad_ended.
mark_ending() { ending_at=$(now_us); }
# Waits until 2 s after mark_ending for the companion to end, and checks its exit code and
# output.
expect_pad_ended() { # status line what
  while pad_running && [ $(($(now_us) - ending_at)) -lt 2000000 ]; do
    sleep 0.02
  done
  pad_running && fail "$3: the companion still runs 2 s later"
  echo "the companion ended within $((($(now_us) - ending_at) / 1000)) ms: $3"
  local status=0
  wait "$pad_pid" || status=$?
  pad_pid=""
  exec 7>&-
  [ "$status" -eq "$1" ] || fail "$3: the companion's exit code is $status, wanted $1"
  [ "$(cat "$pad_log")" = "$2" ] || fail "$3: the companion wrote [$(cat "$pad_log")], wanted [$2]"
}
