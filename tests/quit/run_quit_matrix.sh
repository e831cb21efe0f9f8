#!/usr/bin/env bash
# Every way the desktop can end the game, in every kind of screen: the real game under its
# own X server (with a window manager), brought to the intro, the menu, a race or the pause
# menu, then ended by a signal, the window manager's close, a destroyed window, a killed
# X connection or a killed X server. A quit request must end it with exit code 0; a lost
# display with exit code 1 and one line saying so. Either way settings.cfg must hold the
# latest choice (sound turned off in the options before the menu, race and pause cases).
#
#   run_quit_matrix.sh <woolrun binary> <generated data dir>
#
# Cases run side by side (WOOLRUN_QUIT_JOBS, default half the cores); WOOLRUN_QUIT_ONLY
# picks cases by an extended regex on "state ending". A failed case prints its log.
set -euo pipefail

game=$(realpath "$1")
data=$(realpath "$2")

states=(intro menu race pause)
endings=(TERM INT HUP QUIT wm-close destroy-window kill-client kill-server)

if [ "${3:-}" != --case ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-quit-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  only=${WOOLRUN_QUIT_ONLY:-}
  jobs=${WOOLRUN_QUIT_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
  for state in "${states[@]}"; do
    for ending in "${endings[@]}"; do
      if [ -z "$only" ] || [[ "$state $ending" =~ $only ]]; then
        echo "$state $ending"
      fi
    done
  done >"$work/cases"
  echo "$(wc -l <"$work/cases") cases, $jobs at a time"
  if xargs -P "$jobs" -L 1 bash "${BASH_SOURCE[0]}" "$game" "$data" --case "$work" <"$work/cases"; then
    echo "PASS"
  else
    echo "FAIL: some endings lost the settings or did not end as they should"
    exit 1
  fi
  exit 0
fi

work=$4
state=$5
ending=$6
dir="$work/$state-$ending"
mkdir -p "$dir"
log="$dir/log"
. "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"
case_name="$state, $ending"
case_log=$log
shot_dir=$dir
# The case may have killed any of them already: that is no failure.
trap stop_started EXIT
# A step that fails outside the checks still names the case and the line.
trap 'echo "FAIL  $state, $ending: a step failed at line $LINENO"; sed "s/^/      /" "$log" 2>/dev/null' ERR

# --- helpers (and those of tests/support/script_helpers.sh) -------------------------------

# The window itself: the window manager puts a frame around it.
shot() { with_x import -window "$wid" "$dir/$1.png"; }
expect_caption() { # shot min max what
  expect_width "$1" "$caption_band" "$2" "$3" "$4"
}

# --- a private X server, a window manager and the game -------------------------------------

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_private_xvfb 1024x768 "$dir" "$dir/xvfb.log" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# The window manager turns its close into the WM_DELETE_WINDOW message the game sees as
# a quit event; it also gives the game's window the focus for the keys.
openbox --sm-disable >"$dir/wm.log" 2>&1 &
wm_pid=$!
sleep 0.5

cp -r "$data" "$dir/data"
# Settings other than the defaults, so that a file written from defaults shows.
printf 'fullscreen=0\r\nsound=1\r\nmusic=0\r\n' >"$dir/data/settings.cfg"
(cd "$dir/data" && exec "$game") >"$dir/out" 2>&1 &
game_pid=$!
wid=$(find_window) || fail "no window: $(cat "$dir/out")"

# --- to the state --------------------------------------------------------------------------

expected="fullscreen=0 sound=1 music=0"
sleep 1
if [ "$state" != intro ]; then
  # From the intro's third stage (264 ticks in) a game key goes to the story, the next to
  # the menu; then Options, its second item (sound) flipped, and back to the top.
  sleep 4
  press space
  press space
  press Down
  press Return
  press Down
  press Return
  expected="fullscreen=0 sound=0 music=0"
  shot options
  expect_caption options 95 115 "the options page"
  press Escape
  shot menu
  expect_caption menu 50 70 "the main menu"
fi
if [ "$state" = race ] || [ "$state" = pause ]; then
  press Up
  press Return
  press Return
  sleep 2
  shot race
  expect_not_flat race 800x128+0+472 "the race's instruments"
fi
if [ "$state" = pause ]; then
  hold Escape
  shot pause
  expect_caption pause 95 115 "the pause menu (Track 1)"
fi
running || fail "the game ended before it was asked to: $(cat "$dir/out")"

# --- the ending ----------------------------------------------------------------------------

want_status=0
want_line="" # an extended regex for the one line of output
case "$ending" in
TERM | INT | HUP | QUIT) kill -"$ending" "$game_pid" ;;
wm-close)
  with_x xdotool windowactivate --sync "$wid" || true
  with_x xdotool key --clearmodifiers alt+F4
  ;;
destroy-window)
  want_status=1
  want_line="Application Error: The game window was destroyed\."
  with_x xdotool windowclose "$wid"
  ;;
kill-client)
  # The server destroys the client's windows as it cuts it off; the game may meet
  # either first.
  want_status=1
  want_line="Application Error: The (connection to the display was lost|game window was destroyed)\."
  with_x xkill -id "$wid" >/dev/null
  ;;
kill-server)
  want_status=1
  want_line="Application Error: The connection to the display was lost\."
  kill "$wm_pid" "$xvfb_pid"
  wm_pid="" xvfb_pid=""
  ;;
esac
for _ in $(seq 100); do
  running || break
  sleep 0.1
done
if running; then
  kill -KILL "$game_pid"
  fail "still running 10 s after $ending"
fi
status=0
wait "$game_pid" || status=$?
game_pid=""
{
  echo "exit code: $status"
  echo "output:"
  sed 's/^/  /' "$dir/out"
} >>"$log"
[ "$status" -eq "$want_status" ] || fail "exit code $status, wanted $want_status"
if [ -z "$want_line" ]; then
  [ ! -s "$dir/out" ] || fail "output on a clean quit"
else
  [ "$(wc -l <"$dir/out")" -eq 1 ] && grep -Eqx "$want_line" "$dir/out" ||
    fail "wanted exactly one line: $want_line"
fi
read -r f s m <<<"$expected"
want=$(printf '%s\r\n%s\r\n%s\r\n' "$f" "$s" "$m" | od -An -c)
got=$(od -An -c "$dir/data/settings.cfg" 2>/dev/null || echo missing)
[ "$got" = "$want" ] || fail "settings.cfg holds: $got (wanted $expected)"
# The X server and window manager go before their files do.
stop_started
wait 2>/dev/null || true
rm -rf "$dir" 2>/dev/null || true
echo "ok    $state, $ending"
