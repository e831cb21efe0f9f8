#!/usr/bin/env bash
# The launcher's options and its ways of failing, on an installed copy under a private X
# server of 2560 x 1600, where the window fits twice its size:
#   options           compat library   expected
#   --help, --version                  their text, exit 0, no game started
#   (no display)                       a plain message, exit 1
#   --scale 2         installed        a 1600 x 1200 window, pixels doubled
#   (default)         installed        1600 x 1200: the largest factor that fits
#   --scale 1         installed        the classic 800 x 600 window
#   --fullscreen      installed        no window manager: the classic library's picture
#   --scale 2         missing          800 x 600 and the hint how to get scaling
#   --scale x                          a message, exit 1
# and a game that fails with no terminal: the dialog program called with its message.
set -euo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
launcher="$prefix/games/woolrun"
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
version=$(sed -n 's/^project(Woolrun VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

# run ARGS...: runs the launcher with no display, keeping its output and exit code.
run() {
  code=0
  output=$(DISPLAY='' "$launcher" "$@" 2>&1) || code=$?
}
run --help
[ $code -eq 0 ] && grep -q -- '--scale N' <<<"$output" && grep -q -- '--fullscreen' <<<"$output" ||
  fail "--help: $code $output"
run --version
[ $code -eq 0 ] && [ "$output" = "Woolrun $version" ] || fail "--version: $code $output"
[ ! -e "$HOME" ] || fail "--help or --version touched the player's directories"
run
[ $code -eq 1 ] && grep -q 'no graphical display' <<<"$output" || fail "no display: $code $output"
grep -q $'\e' <<<"$output" && fail "escape codes on the terminal"
run --scale x
[ $code -eq 1 ] && grep -q 'whole number' <<<"$output" || fail "--scale x: $code $output"

# The run without a display seeded the settings. --fullscreen and --windowed change
# only the full-screen line, in the player's file, keeping its other lines and line ends.
settings="$HOME/.config/woolrun/settings.cfg"
cmp -s "$settings" <(default_settings) || fail "settings not seeded: $(od -c "$settings")"
printf 'sound=0\r\nFullScreen=0\r\nmusic=1\r\n' >"$settings"
run --fullscreen
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=1\r\nmusic=1\r\n') || fail "--fullscreen: $(od -c "$settings")"
run --windowed
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=0\r\nmusic=1\r\n') || fail "--windowed: $(od -c "$settings")"

start_xvfb 2560x1600

# window_size ARGS... : starts the launcher, prints the window's size, keeps pictures of
# the screen (screen.png) and of the window (shot.png), ends the game with SIGTERM
# through the launcher, which must pass it on (the game then exits 0).
window_size() {
  "$launcher" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  local window
  window=$(wait_window) || fail "no window for $*: $(cat "$work/game.log")"
  sleep 3 # into the intro's pictures
  local geometry
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4}
    /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
    END {print w "x" h "+" x "+" y}')
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$geometry" +repage "$work/shot.png"
  echo "${geometry%%+*}"
  kill -TERM "$game_pid"
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ $code -eq 0 ] || fail "$* ended with $code on SIGTERM: $(cat "$work/game.log")"
}

compat=$(sed -n "s/^readonly compat_dir='\(.*\)'$/\1/p" "$launcher")
[ -e "$compat/libSDL-1.2.so.0" ] || fail "libsdl1.2-compat is not installed in $compat"
size=$(window_size --scale 2)
[ "$size" = 1600x1200 ] || fail "--scale 2 with the compat library: $size"
# Nearest-neighbour scaling: every pixel of the picture is a 2 x 2 block, so halving and
# doubling it by sampling gives the same image; a smoothing filter would not.
[ "$(convert "$work/shot.png" -format '%[fx:standard_deviation>0.01]' info:)" = 1 ] ||
  fail "--scale 2 showed a flat picture"
convert "$work/shot.png" -sample 50% -sample 200% "$work/resampled.png"
difference=$(compare -metric AE "$work/shot.png" "$work/resampled.png" null: 2>&1 || true)
[ "$difference" = 0 ] || fail "--scale 2 is not nearest-neighbour: $difference pixels differ"
size=$(window_size)
[ "$size" = 1600x1200 ] || fail "default scale on 2560 x 1600: $size"
size=$(window_size --scale 1)
[ "$size" = 800x600 ] || fail "--scale 1: $size"

# Full screen with no window manager (as here) goes through the classic library, whose
# picture is right; the compatibility library's would be black.
run --fullscreen
window_size >/dev/null
[ "$(convert "$work/screen.png" -format '%[fx:standard_deviation>0.005]' info:)" = 1 ] ||
  fail "full screen without a window manager showed a flat picture"
run --windowed

# Without the compatibility library (the installed copy pointed elsewhere).
sed -i "s|^readonly compat_dir=.*|readonly compat_dir='$work/no-compat'|" "$launcher"
size=$(window_size --scale 2)
[ "$size" = 800x600 ] || fail "--scale 2 without the compat library: $size"
grep -q 'install libsdl1.2-compat' "$work/game.log" || fail "no hint: $(cat "$work/game.log")"

# A failing game with no terminal: a stub dialog program on PATH gets the message.
mkdir "$work/stubs"
cat >"$work/stubs/zenity" <<STUB
#!/bin/sh
printf '%s\n' "\$@" >"$work/dialog.args"
STUB
chmod +x "$work/stubs/zenity"
data="$prefix/share/games/woolrun"
cp "$data/sprites/font.dat" "$data/sprites/copyright.dat" # the installation check fails
code=0
PATH="$work/stubs:$PATH" "$launcher" </dev/null >"$work/game.log" 2>&1 || code=$?
[ $code -eq 1 ] || fail "the failing game gave exit code $code"
for _ in $(seq 50); do [ -s "$work/dialog.args" ] && break; sleep 0.1; done
[ -s "$work/dialog.args" ] || fail "no dialog shown: $(cat "$work/game.log")"
grep -qx -- '--error' "$work/dialog.args" &&
  grep -q 'Application Error: Installation invalid' "$work/dialog.args" ||
  fail "dialog arguments: $(cat "$work/dialog.args")"
grep -q 'Installation invalid' "$work/game.log" || fail "the message did not reach stderr"

echo "launcher table passed"
