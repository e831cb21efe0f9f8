#!/usr/bin/env bash
# The default window under a window manager (openbox) on the screens players have: it is
# the largest factor, 1.5 or whole, that fits the monitor it opens on with its frame, and it
# lies on that monitor. Two-monitor layouts are RandR monitors on one Xvfb screen; the
# window goes to the monitor under the pointer.
#   screen       monitors                        pointer on   window
#   1920x1080    one                                          1200 x 900
#   2560x1440    one                                          1600 x 1200
#   3840x2160    one                                          2400 x 1800
#   5760x2160    1080p left, 4K right            1080p        1200 x 900
#   5760x2160    1080p left, 4K right            4K           2400 x 1800
#   1920x2160    1080p above 1080p               upper        1200 x 900
# Screenshots of each go to WOOLRUN_ARTIFACTS when it is set.
#
#   window_fit.sh BUILD
set -euo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_build "$build"
wm_pid=""
stop_screen() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  wm_pid="" xvfb_pid=""
}
trap 'stop_screen; cleanup' EXIT

# screen SIZE [NAME GEOMETRY]...: a new X server of that size whose RandR monitors are the
# named geometries (WIDTHxHEIGHT+X+Y; the first takes the screen's output), with openbox.
screen() {
  stop_screen
  start_xvfb "$1"
  shift
  local first=yes
  while [ $# -gt 0 ]; do
    local name=$1 geometry=$2
    shift 2
    local width=${geometry%%x*} rest=${geometry#*x}
    local height=${rest%%+*} position=${rest#*+}
    local output=none
    [ $first = no ] || output=screen
    first=no
    xrandr --setmonitor "$name" "$width/300x$height/200+$position" "$output" >/dev/null ||
      fail "xrandr --setmonitor $name"
  done
  # On a loaded machine openbox now and then gives up at its start; it is tried again.
  local attempt
  for attempt in 1 2 3; do
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null || true
  done
  fail "openbox did not start: $(cat "$work/wm.log")"
}

# expect NAME SIZE AREA: starts the launcher, and wants its window (the game's drawing, not
# the frame) of SIZE (WIDTHxHEIGHT) inside AREA (WIDTHxHEIGHT+X+Y).
expect() {
  local name=$1 size=$2 area=$3
  "$launcher" >"$work/game.log" 2>&1 &
  game_pid=$!
  local window geometry
  window=$(wait_window) || fail "$name: no window: $(cat "$work/game.log")"
  sleep 4 # into the intro's pictures
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4}
    /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
    END {print w "x" h "+" x "+" y}')
  [ -z "${WOOLRUN_ARTIFACTS:-}" ] || import -window root "$WOOLRUN_ARTIFACTS/window-$name.png"
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "$name: the game did not end cleanly"
  game_pid=""
  echo "$name: window $geometry"
  [ "${geometry%%+*}" = "$size" ] || fail "$name: a window of ${geometry%%+*}, wanted $size"
  local w=${geometry%%x*} r=${geometry#*x}
  local h=${r%%+*} x=${r#*+}
  local y=${x#*+}
  x=${x%%+*}
  local aw=${area%%x*} ar=${area#*x}
  local ah=${ar%%+*} ax=${ar#*+}
  local ay=${ax#*+}
  ax=${ax%%+*}
  [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
    [ $((y + h)) -le $((ay + ah)) ] || fail "$name: the window $geometry is not inside $area"
}

screen 1920x1080
expect 1920x1080 1200x900 1920x1080+0+0
screen 2560x1440
expect 2560x1440 1600x1200 2560x1440+0+0
screen 3840x2160
expect 3840x2160 2400x1800 3840x2160+0+0
screen 5760x2160 small 1920x1080+0+0 big 3840x2160+1920+0
xdotool mousemove 100 100
expect two-monitors-pointer-on-1080p 1200x900 1920x1080+0+0
xdotool mousemove 3000 1000
expect two-monitors-pointer-on-4k 2400x1800 3840x2160+1920+0
screen 1920x2160 upper 1920x1080+0+0 lower 1920x1080+0+1080
xdotool mousemove 900 500
expect stacked-1080p-monitors 1200x900 1920x1080+0+0
echo "window fit test passed"
