#!/usr/bin/env bash
# The launcher's options and its ways of failing, on an installed copy under a private X
# server of 2560 x 1600, where the window fits twice its size:
#   options           compat library   expected
#   --help, --version                  their text, exit 0, no game started
#   (no display)                       a plain message, exit 1
#   --scale 2         installed        a 1600 x 1200 window, pixels doubled
#   (default)         installed        1600 x 1200: the largest factor that fits
#   --scale 25        installed        one line saying so, and 1600 x 1200
#   --scale 1         installed        the classic 800 x 600 window
#   --fullscreen      installed        no window manager: the classic library's picture
#   --scale 2         missing          800 x 600 and the hint how to get scaling
#   --scale x, 0 ...                   a message, exit 1
# the settings file's rewrite by --windowed and --fullscreen (kept whole when the disk
# takes nothing, kept when read-only), the first start on a full disk, and the failures
# of the launcher and of the game with no terminal: one line, and a dialog program
# called with the same message.
#
#   launcher_table.sh BUILD BARE_LAUNCHER COMPAT_DIR
# BARE_LAUNCHER is the launcher built to find neither the compatibility library nor SDL 2.
set -euo pipefail
build=$1
bare_launcher=$2
compat=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_build "$build"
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
# Factors that are no factors, and unknown options: one line that says why, exit 1.
for arguments in '--scale x' '--scale 0' '--scale 2.5' '--scale -1' '--scale=07' '--scale' \
                 '--bogus'; do
  # shellcheck disable=SC2086 # the arguments, split into their words
  run $arguments
  [ $code -eq 1 ] && [ "$(wc -l <<<"$output")" -eq 1 ] && grep -q '^Woolrun: ' <<<"$output" ||
    fail "$arguments: $code $output"
done
run --scale x
grep -q 'whole number' <<<"$output" || fail "--scale x: $output"

# The run without a display seeded the settings. --fullscreen and --windowed change
# only the full-screen line, in the player's file, keeping its other lines and line ends.
settings="$HOME/.config/woolrun/settings.cfg"
cmp -s "$settings" <(default_settings) || fail "settings not seeded: $(od -c "$settings")"
printf 'sound=0\r\nFullScreen=0\r\nmusic=1\r\n' >"$settings"
run --fullscreen
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=1\r\nmusic=1\r\n') || fail "--fullscreen: $(od -c "$settings")"
run --windowed
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=0\r\nmusic=1\r\n') || fail "--windowed: $(od -c "$settings")"
[ -L "$HOME/.local/share/woolrun/settings.cfg" ] || fail "the settings link was replaced"

# A rewrite that the disk refuses (here a file size limit of 0) leaves the file whole.
code=0
output=$(ulimit -f 0 && DISPLAY='' "$launcher" --fullscreen 2>&1) || code=$?
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=0\r\nmusic=1\r\n') ||
  fail "--fullscreen on a full disk: $(od -c "$settings")"
grep -q 'cannot change the window mode in .*File too large' <<<"$output" || fail "no word: $output"
# A read-only file is the player's wish to keep it so.
chmod 0444 "$settings"
run --fullscreen
cmp -s "$settings" <(printf 'sound=0\r\nfullscreen=0\r\nmusic=1\r\n') &&
  [ "$(stat -c %a "$settings")" = 444 ] || fail "--fullscreen on a read-only file: $(od -c "$settings")"
grep -q 'cannot change the window mode in .*read-only' <<<"$output" || fail "no word on the read-only file: $output"
chmod 0644 "$settings"
[ -z "$(find "$HOME" -name '.settings.cfg.*')" ] || fail "a temporary copy was left"

# The first start on a full disk leaves no settings file (an empty one would read as
# sound and music off), and says so.
output=$(export HOME="$work/full-home" && ulimit -f 0 && DISPLAY='' "$launcher" 2>&1) || true
[ ! -e "$work/full-home/.config/woolrun/settings.cfg" ] ||
  fail "a settings file on a full disk: $(od -c "$work/full-home/.config/woolrun/settings.cfg")"
grep -q "cannot create $work/full-home/.config/woolrun/settings.cfg: File too large" <<<"$output" ||
  fail "first start on a full disk: $output"
[ -z "$(find "$work/full-home" -name '.settings.cfg.*')" ] || fail "a temporary copy was left"

# A relative XDG_CONFIG_HOME or XDG_DATA_HOME is ignored, as the XDG rules say.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && XDG_CONFIG_HOME=config XDG_DATA_HOME=data DISPLAY='' "$launcher" >/dev/null 2>&1) || true
[ -z "$(ls -A "$work/elsewhere")" ] || fail "relative XDG directories were used: $(ls -A "$work/elsewhere")"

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
# A factor that does not fit is brought down to the largest that does, with one line.
size=$(window_size --scale 25)
[ "$size" = 1600x1200 ] || fail "--scale 25 on 2560 x 1600: $size"
grep -qx 'Woolrun: --scale 25 makes a window of 20000 x 15000, more than the 2560 x 1600 free on this monitor; it opens at --scale 2 (1600 x 1200).' "$work/game.log" ||
  fail "--scale 25 said: $(cat "$work/game.log")"
size=$(window_size --scale 1)
[ "$size" = 800x600 ] || fail "--scale 1: $size"

# Full screen with no window manager (as here) goes through the classic library, whose
# picture is right; the compatibility library's would be black.
run --fullscreen
window_size >/dev/null
[ "$(convert "$work/screen.png" -format '%[fx:standard_deviation>0.005]' info:)" = 1 ] ||
  fail "full screen without a window manager showed a flat picture"
run --windowed

# Without the compatibility library: a launcher built to look for it where there is none.
cp "$bare_launcher" "$launcher"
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
# The launcher keeps the game's output without a temporary file, so TMPDIR does not matter.
code=0
PATH="$work/stubs:$PATH" TMPDIR="$work/no-such-directory" "$launcher" </dev/null >"$work/game.log" 2>&1 || code=$?
[ $code -eq 1 ] || fail "the failing game gave exit code $code"
for _ in $(seq 50); do [ -s "$work/dialog.args" ] && break; sleep 0.1; done
[ -s "$work/dialog.args" ] || fail "no dialog shown: $(cat "$work/game.log")"
grep -qx -- '--error' "$work/dialog.args" &&
  grep -q 'Application Error: Installation invalid' "$work/dialog.args" ||
  fail "dialog arguments: $(cat "$work/dialog.args")"
grep -q 'Installation invalid' "$work/game.log" || fail "the message did not reach stderr"

# The launcher's own failures with no terminal: one line on standard error, and the
# same text in the dialog. (As root no directory is unwritable, so the homes lie under
# a file, where none can be made.)
touch "$work/a-file"
while IFS='|' read -r what variables message; do
  rm -f "$work/dialog.args"
  code=0
  # shellcheck disable=SC2086 # the variables, split into their words
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME $variables PATH="$work/stubs:$PATH" DISPLAY=:0 \
    "$launcher" </dev/null >"$work/game.log" 2>&1 || code=$?
  [ $code -eq 1 ] || fail "$what: exit code $code"
  [ "$(wc -l <"$work/game.log")" -eq 1 ] && grep -qx "Woolrun: $message" "$work/game.log" ||
    fail "$what: $(cat "$work/game.log")"
  for _ in $(seq 50); do [ -s "$work/dialog.args" ] && break; sleep 0.1; done
  grep -qx -- "--text=$message" "$work/dialog.args" ||
    fail "$what: dialog $(cat "$work/dialog.args" 2>/dev/null)"
done <<EOF
no HOME|-u HOME|HOME is not set, so there is no place for the player's data and settings\. Set HOME to the player's home directory\.
a config home that cannot be made|XDG_CONFIG_HOME=$work/a-file/config|cannot create the directory $work/a-file/config/woolrun: $work/a-file is not a directory\.
a data home that cannot be made|XDG_DATA_HOME=$work/a-file/data|cannot create the directory $work/a-file/data/woolrun: $work/a-file is not a directory\.
EOF

echo "launcher table passed"
