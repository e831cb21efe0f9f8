# The end-to-end scripts' common part: a private X server, a fresh copy of the generated
# data, the game started in it, and the helpers that drive it with synthetic keys and check
# its screens by their pixels. Sourced by each script with its arguments:
#
#   source lib.sh <woolrun binary> <generated data dir> [default artefacts dir] <name>
#
# Screenshots go to $WOOLRUN_ARTIFACTS/<name> (default: the third argument). The game runs
# under its own Xvfb, so tests running in parallel cannot steal its keys.

game=$(realpath "$1")
data=$(realpath "$2")
artifacts=${WOOLRUN_ARTIFACTS:-${3:-$PWD/artifacts}}/$4
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png

. "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-e2e-XXXXXX")
# Also what a script that adds its own steps to the end calls last (tests/pad/lib.sh).
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $*"; }

# --- a private X server ------------------------------------------------------------------
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
# A script may ask for another size of screen in xvfb_size before it sources this.
start_private_xvfb "${xvfb_size:-1024x768}" "$work" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1

# --- a fresh data directory --------------------------------------------------------------
cp -r "$data" "$work/data"
rm -f "$work/data/settings.cfg"

# --- helpers (and those of tests/support/script_helpers.sh) -------------------------------
# The screenshots are the artefacts.
shot_dir=$artifacts
key_settle=0.3
shot() {
  with_x import -window root -crop 800x600+0+0 +repage "$artifacts/$1.png"
}
# After the key that quits: waits up to 10 s for the game to end and fails unless it
# ended with exit code 0.
expect_clean_exit() {
  for _ in $(seq 100); do
    running || break
    sleep 0.1
  done
  running && fail "the game did not quit"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/game.log")"
}

# Menu geometry beside caption_band: item n stands at y 280 + 40 (n - 1), 10 pixels a
# character.
item_band() { echo "400x14+200+$((273 + 40 * ($1 - 1)))"; }

# --- starting the game ------------------------------------------------------------------
# Starts the game and waits for its window. A game that cannot reach the X server (the
# EAGAIN above, inside SDL) is started again; any other early end is a failure.
start_game() {
  (cd "$work/data" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=$(find_window) && return 0
  wid=""
  running || return 1
  return 0
}
# Starts the game in the data copy and waits for its window, or fails.
launch_game() {
  for attempt in 1 2 3; do
    start_game && break
    wait "$game_pid" || true
    game_pid=""
    grep -q "Could not initialise SDL" "$work/game.log" && [ "$attempt" -lt 3 ] ||
      fail "the game ended before its window showed: $(cat "$work/game.log")"
    rm -f "$work/data/settings.cfg"
  done
  [ -n "$wid" ] || fail "no window titled Woolrun"
}
