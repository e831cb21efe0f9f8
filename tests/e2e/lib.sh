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

work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-e2e-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

# --- a private X server ------------------------------------------------------------------
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_private_xvfb 1024x768 "$work" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1

# --- a fresh data directory --------------------------------------------------------------
cp -r "$data" "$work/data"
rm -f "$work/data/settings.cfg"

# --- helpers -------------------------------------------------------------------------------
# On a busy machine a connection to the X server now and then fails at once with EAGAIN,
# and Xlib does not try again; nothing has been sent then, so the call can be repeated.
with_x() {
  local try
  for try in 1 2 3 4 5; do
    "$@" 2>"$work/x.err" && return 0
    grep -q "Can't open display\|unable to open display\|Failed creating new xdo" "$work/x.err" ||
      { cat "$work/x.err" >&2; return 1; }
    sleep 0.05
  done
  cat "$work/x.err" >&2
  return 1
}
shot() {
  with_x import -window root -crop 800x600+0+0 +repage "$artifacts/$1.png"
}
# Standard deviation (0 to 1) of a region WxH+X+Y: 0 means one flat colour.
spread() {
  convert "$artifacts/$1.png" -crop "$2" +repage -format '%[fx:standard_deviation]' info:
}
# Width of the bounding box of the bright pixels of a region WxH+X+Y; 0 when there are none.
bright_width() {
  local image="$artifacts/$1.png"
  local mask=(-crop "$2" +repage -colorspace gray -threshold 45%)
  if [ "$(convert "$image" "${mask[@]}" -format '%[fx:maxima>0]' info:)" != 1 ]; then
    echo 0
    return
  fi
  local box
  box=$(convert "$image" "${mask[@]}" -format '%@' info:)
  echo "${box%%x*}"
}
expect_not_flat() { # name region what
  local s
  s=$(spread "$1" "$2")
  awk -v s="$s" 'BEGIN { exit !(s > 0.02) }' || fail "$3: region $2 of $1 is flat ($s)"
}
expect_width() { # name region min max what
  local w
  w=$(bright_width "$1" "$2")
  [ "$w" -ge "$3" ] && [ "$w" -le "$4" ] || fail "$5: text width $w in $2 of $1, wanted $3..$4"
}
press() { # a single key press, long enough for a pass of the main loop to see it
  with_x xdotool keydown --window "$wid" "$1"
  sleep 0.1
  with_x xdotool keyup --window "$wid" "$1"
  sleep 0.3
}
# The press that quits: the window may be gone before the key comes up.
press_to_quit() {
  with_x xdotool keydown --window "$wid" "$1"
  sleep 0.1
  with_x xdotool keyup --window "$wid" "$1" 2>/dev/null || true
}
# The race reads escape as a key held during a tick, so it is held for several ticks.
hold() {
  with_x xdotool keydown --window "$wid" "$1"
  sleep 0.25
  with_x xdotool keyup --window "$wid" "$1"
  sleep 0.3
}
running() { kill -0 "$game_pid" 2>/dev/null; }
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

# Menu geometry: the caption of the menu on show is centred at (399, 220) at 1.5 times
# the width (15 pixels a character); item n stands at y 280 + 40 (n - 1), 10 a character.
caption_band=250x14+275+213
item_band() { echo "400x14+200+$((273 + 40 * ($1 - 1)))"; }

# --- starting the game ------------------------------------------------------------------
# Starts the game and waits for its window. A game that cannot reach the X server (the
# EAGAIN above, inside SDL) is started again; any other early end is a failure.
start_game() {
  (cd "$work/data" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=""
  for _ in $(seq 300); do
    wid=$(xdotool search --name '^Woolrun$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && return 0
    running || return 1
    sleep 0.1
  done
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
