#!/usr/bin/env bash
# Plays the game from the intro to a race and back, then quits, checking each screen by
# its pixels and the settings file the game leaves behind.
#
#   run_game.sh <woolrun binary> <generated data dir> [default artefacts dir]
#
# Screenshots go to $WOOLRUN_ARTIFACTS/e2e (default: the third argument). The game runs
# under its own Xvfb, so tests running in parallel cannot steal its keys.
set -euo pipefail

game=$(realpath "$1")
data=$(realpath "$2")
artifacts=${WOOLRUN_ARTIFACTS:-${3:-$PWD/artifacts}}/e2e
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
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

# Menu geometry: the caption of the menu on show is centred at (399, 220) at 1.5 times
# the width (15 pixels a character); item n stands at y 280 + 40 (n - 1), 10 a character.
caption_band=250x14+275+213
item_band() { echo "400x14+200+$((273 + 40 * ($1 - 1)))"; }

# --- intro ---------------------------------------------------------------------------------
step "start"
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
for attempt in 1 2 3; do
  start_game && break
  wait "$game_pid" || true
  game_pid=""
  grep -q "Could not initialise SDL" "$work/game.log" && [ "$attempt" -lt 3 ] ||
    fail "the game ended before its window showed: $(cat "$work/game.log")"
  rm -f "$work/data/settings.cfg"
done
[ -n "$wid" ] || fail "no window titled Woolrun"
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
for _ in $(seq 100); do
  running || break
  sleep 0.1
done
running && fail "the game did not quit"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/game.log")"

expected=$(printf 'fullscreen=0\r\nsound=0\r\nmusic=1\r\n' | od -An -c)
actual=$(od -An -c "$work/data/settings.cfg")
[ "$actual" = "$expected" ] || fail "settings.cfg holds: $actual"
echo "PASS"
