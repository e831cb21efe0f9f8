#!/usr/bin/env bash
# The gamepad companion as a player gets it: the installed launcher starts the game and
# the real woolrun-pad beside it. A virtual controller is attached by the test shim in the
# companion alone: the launcher hands the player's environment on, so the shim is loaded
# into the launcher and the game as well, and does nothing there. One row of the table at
# the end is one start of the launcher, under a window manager on a 1920 x 1080 screen:
#
#   name        launcher options, the SDL 1.2 library the game must run on, how it ends
#               (pad: Exit chosen with the pad, A still held; cut: the game's display
#               connection cut in the menu, the right trigger held; term: a quit request
#               to the launcher), and the exit code the launcher must end with
#
# With the companion, A leads from the intro to the story and on to the menu (each
# screenshot differs from the one before, the last shows the menu), the keys the pad held
# are let go when the game ends (XQueryKeymap), and the companion is gone within 2 s of the
# game's end; with --no-gamepad no companion starts.
#
#   launcher_pad.sh <build dir> <shim library> <xtool> [artefacts dir]
set -euo pipefail

build=$(realpath "$1")
shim=$(realpath "$2")
xtool=$(realpath "$3")
here=$(dirname "$0")
case=launcher
# Room for the window at 1.5 times its size, as on a 1080p monitor.
xvfb_size=1920x1080
source "$here/../e2e/lib.sh" "$build/woolrun" "$build/data" "${4:-$build/artifacts}" pad_launcher
source "$here/lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
launcher=$prefix/games/woolrun
installed_game=$prefix/lib/games/woolrun/woolrun
pad=$prefix/lib/games/woolrun/woolrun-pad
[ -x "$pad" ] || fail "woolrun-pad is not installed beside the game"
compat_dir=${WOOLRUN_SDL12_COMPAT_DIR:?where libsdl1.2-compat lies}

# A companion built with AddressSanitizer wants its runtime loaded before the shim; the
# launcher and the game, built so too, take it as well.
preload=$shim
asan=$(ldd "$pad" | awk '/libasan/ { print $3 }')
[ -z "$asan" ] || preload=$asan:$shim

launcher_pid=""
# The game is the launcher's child; both go if the case fails.
launcher_cleanup() {
  set +e
  [ -z "$launcher_pid" ] || kill -KILL "$launcher_pid" 2>/dev/null
  pad_cleanup
}
trap launcher_cleanup EXIT

# The screenshots are of the window at whatever size, brought to the game's 800 x 600
# for the pixel checks.
shot() {
  with_x import -window "$wid" "$work/raw.png"
  convert "$work/raw.png" -resize '800x600!' "$(shot_file "$1")"
}
# How many pixels of two shots differ.
differ() {
  compare -metric AE -fuzz 10% "$(shot_file "$1")" "$(shot_file "$2")" null: 2>&1 || true
}
expect_new_screen() { # before after what
  local count
  count=$(differ "$1" "$2")
  echo "$3: ${count%% *} pixels changed"
  [ "${count%% *}" -gt 50000 ] || fail "$3: the screen barely changed ($count pixels)"
}
# A process that has ended: a zombie its parent has not reaped yet, or gone. Its state is
# read once: a zombie may be reaped between two looks at it.
ended() {
  local state
  state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null) || true
  [ -z "$state" ] || [ "$state" = Z ]
}
# The companion started for this game, by its command line.
find_pad() { pgrep -f "^woolrun-pad --game-pid $game_pid\$" | head -n1 || true; }

# play OPTIONS...: the launcher with no terminal and the player's environment only, until
# the game's window shows; sets launcher_pid, game_pid and wid.
play() {
  rm -f "$work/fifo" "$shim_log"
  mkfifo "$work/fifo"
  local player=(HOME="$work/home-$name" PATH="$PATH" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy
    LIBGL_ALWAYS_SOFTWARE=1 LD_PRELOAD="$preload" WOOLRUN_PAD_SHIM="$work/fifo"
    WOOLRUN_PAD_SHIM_LOG="$shim_log")
  # The sanitizer build's settings (its suppressions above all) go through, as anything does.
  local variable
  for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!variable:-}" ] || player+=("$variable=${!variable}")
  done
  env -i "${player[@]}" "$launcher" "$@" </dev/null >"$pad_log" 2>&1 &
  launcher_pid=$!
  game_pid=""
  local child _
  for _ in $(seq 100); do
    for child in $(pgrep -P "$launcher_pid" || true); do
      [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$installed_game" ] && game_pid=$child
    done
    [ -n "$game_pid" ] && break
    kill -0 "$launcher_pid" 2>/dev/null || fail "the launcher ended: $(cat "$pad_log")"
    sleep 0.1
  done
  [ -n "$game_pid" ] || fail "the launcher started no game: $(cat "$pad_log")"
  wait_for_window
}

# The library the game loaded: classic, or compat (libsdl1.2-compat).
sdl_library() {
  if grep -q "$compat_dir/libSDL-1.2" "/proc/$game_pid/maps"; then
    echo compat
  elif grep -q "libSDL-1.2.so" "/proc/$game_pid/maps"; then
    echo classic
  else
    echo none
  fi
}

# The game's end and the launcher's, which follows it (the launcher waits for the game and
# passes its exit code on): the launcher's exit code, and the moment the game ended.
expect_launcher_exit() { # code what
  local status=0 _
  for _ in $(seq 500); do
    ended "$game_pid" && break
    sleep 0.02
  done
  ended "$game_pid" || fail "$2: the game still runs 10 s later: $(cat "$pad_log")"
  mark_ending
  wait "$launcher_pid" || status=$?
  launcher_pid=""
  echo "the launcher ended with $status: $2"
  [ "$status" = "$1" ] || fail "$2: the launcher's exit code is $status, wanted $1: $(cat "$pad_log")"
}
expect_pad_gone() {
  while ! ended "$pad_pid" && [ $(($(now_us) - ending_at)) -lt 2000000 ]; do
    sleep 0.02
  done
  ended "$pad_pid" || fail "the companion still runs 2 s after the game ended"
  echo "the companion ended within $((($(now_us) - ending_at) / 1000)) ms of the game"
  pad_pid=""
  exec 7>&-
}

start_window_manager
while read -r name options library ending code; do
  [ -n "$name" ] && [ "${name:0:1}" != "#" ] || continue
  shot_prefix=$name
  pad_log=$work/$name.log
  shim_log=$work/$name-shim.log
  read -ra arguments <<<"${options//,/ }"
  step "$name: woolrun ${arguments[*]}"
  play "${arguments[@]}"
  got=$(sdl_library)
  [ "$got" = "$library" ] || fail "$name: the game runs on the $got library, wanted $library"

  if [[ " ${arguments[*]} " == *" --no-gamepad "* ]]; then
    sleep 3
    [ -z "$(find_pad)" ] || fail "$name: a companion was started"
  else
    for _ in $(seq 50); do
      pad_pid=$(find_pad)
      [ -n "$pad_pid" ] && break
      sleep 0.1
    done
    [ -n "$pad_pid" ] || fail "$name: no companion for the game $game_pid: $(cat "$pad_log")"
    [ "$(cat "/proc/$pad_pid/comm")" = woolrun-pad ] || fail "$name: the companion's name"
    exec 7<>"$work/fifo"
    pad_send attach
    # The intro takes keys from its third stage on.
    sleep 5.5
    shot intro
    tap a
    shot story
    expect_new_screen intro story "$name: A on the intro"
    tap a
    shot menu
    expect_new_screen story menu "$name: A on the story page"
    expect_width "$name-menu" $caption_band 50 70 "$name: caption Menu after A twice"
  fi

  case $ending in
  pad)
    for _ in 1 2 3 4; do tap dpdown; done
    shot exit
    expect_selected "$name-exit" 5 "$name: four presses of the d-pad down"
    button a 1
    expect_launcher_exit "$code" "$name: Exit chosen with A"
    ;;
  cut)
    pad_send axis righttrigger 32767
    expect_keys a "$name: the right trigger held"
    with_x "$xtool" cut "$game_pid"
    expect_launcher_exit "$code" "$name: the game's display connection cut"
    grep -q "connection to the display was lost" "$pad_log" ||
      fail "$name: the game did not say why it ended: $(cat "$pad_log")"
    ;;
  term)
    kill -TERM "$launcher_pid"
    expect_launcher_exit "$code" "$name: SIGTERM to the launcher"
    ;;
  esac
  expect_keys "" "$name: after the game ended"
  [ -z "$pad_pid" ] || expect_pad_gone
  # The launcher's dialog about a failed game carries the game's title: it goes.
  for window in $(xdotool search --name '^Woolrun$' 2>/dev/null || true); do
    with_x xdotool windowkill "$window" 2>/dev/null || true
  done
done <<'ROWS'
# name      options                  library  ending  code
classic     --scale,1                classic  pad     0
scaled      --scale,1.5              compat   pad     0
lost        --scale,1                classic  cut     1
no-gamepad  --scale,1,--no-gamepad   classic  term    0
ROWS
echo "PASS"
