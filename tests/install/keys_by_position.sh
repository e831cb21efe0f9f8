#!/usr/bin/env bash
# --keys-by-position under the German (QWERTZ) and French (AZERTY) layouts: the keys where
# A and Z lie on a US keyboard accelerate and brake, whatever their labels; without the
# option the same keys do nothing in a race. Seen on the speedometer: after the physical
# A key is held the needle has risen from rest, after the physical Z key it has dropped
# back.
#
#   keys_by_position.sh BUILD
set -euo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_build "$build"
# 1024 x 768 gives the game's own 800 x 600 window, whose pixels the needle is measured in.
start_xvfb 1024x768

# The middle of the red needle's box, up and down, in the window: the pivot is at
# (564, 548) and the needle 24 pixels long; at rest it points left and a little down, and
# it turns up as the car speeds up. The box leaves out the dial's red marks on the right.
needle_height() {
  local box
  box=$(convert "$1" -crop 30x42+536+524 +repage -fx 'r>0.7 && g<0.3 && b<0.3' -format '%@' info:)
  local height=${box#*x}
  height=${height%%+*}
  local top=${box##*+}
  echo $((top * 2 + height))
}

hold() {
  xdotool keydown --window "$window" "$1"
  sleep "$2"
  xdotool keyup --window "$window" "$1"
}

# case LAYOUT ACCELERATE_KEYSYM BRAKE_KEYSYM EXPECTED [OPTION]: the keysyms the layout puts
# on the physical A and Z keys; EXPECTED is "works" or "nothing".
check() {
  local layout=$1 accelerate=$2 brake=$3 expected=$4
  shift 4
  setxkbmap "$layout" || fail "setxkbmap $layout"
  "$launcher" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(wait_window) || fail "no window: $(cat "$work/game.log")"
  sleep 5 # the intro takes keys from its third stage on
  press "$window" space
  press "$window" space
  press "$window" Return # the track list
  press "$window" Return # track 1
  sleep 9                # loading and "Get ready"
  import -window "$window" "$work/rest.png"
  hold "$accelerate" 2
  import -window "$window" "$work/accelerated.png"
  hold "$brake" 0.5
  import -window "$window" "$work/braked.png"
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "$layout $*: the game did not end cleanly"
  game_pid=""
  local rest accelerated braked
  rest=$(needle_height "$work/rest.png")
  accelerated=$(needle_height "$work/accelerated.png")
  braked=$(needle_height "$work/braked.png")
  echo "$layout $* ($accelerate, $brake): needle at $rest, $accelerated, $braked"
  if [ "$expected" = works ]; then
    [ "$accelerated" -lt $((rest - 4)) ] || fail "$layout $*: $accelerate did not accelerate"
    [ "$braked" -gt $((accelerated + 4)) ] || fail "$layout $*: $brake did not brake"
  else
    [ "$accelerated" -eq "$rest" ] || fail "$layout $*: $accelerate moved the car"
  fi
  [ -z "${WOOLRUN_ARTIFACTS:-}" ] ||
    convert "$work/rest.png" "$work/accelerated.png" "$work/braked.png" -crop 120x90+504+503 \
      +repage +append "$WOOLRUN_ARTIFACTS/keys-$layout-$([ $# -gt 0 ] && echo by-position || echo by-label).png"
}

check de a y works --keys-by-position
check fr q w works --keys-by-position
check fr q w nothing
echo "keys by position test passed"
