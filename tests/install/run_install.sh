#!/usr/bin/env bash
# Installs the game into a temporary prefix (with a space in its path), starts it through
# the launcher under a private X server with a temporary XDG_DATA_HOME, quits through the
# menu, and checks where settings.cfg went and that nothing was written under the prefix.
set -euo pipefail
build=$1

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/pre fix"
export XDG_DATA_HOME="$work/xdg home"
cmake --install "$build" --prefix "$prefix" >/dev/null

for path in bin/woolrun lib/woolrun/woolrun share/woolrun/data/sprites/copyright.dat \
            share/applications/woolrun.desktop; do
  [ -e "$prefix/$path" ] || fail "missing $path after install"
done
ls "$prefix"/share/icons/hicolor/*/apps/woolrun.png >/dev/null 2>&1 || fail "no icon installed"
grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/woolrun.desktop" || fail "desktop categories"

# Everything under the prefix, to compare after the game ran.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

displayfd="$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$displayfd" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$displayfd" ] && break; sleep 0.1; done
[ -s "$displayfd" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$displayfd")"
export SDL_AUDIODRIVER=dummy

"$prefix/bin/woolrun" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Woolrun$' | head -n1) || fail "no window"

press() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
  xdotool keydown --window "$window" "$1"
  sleep 0.1
  # The last key quits the game, so its window may be gone by the key's release.
  xdotool keyup --window "$window" "$1" 2>/dev/null || true
  sleep 0.4
}
sleep 5            # the intro takes keys from its third stage on
press space        # to the story
sleep 1
press space        # to the menu, "Start" selected
sleep 1
for _ in 1 2 3 4; do press Down; done
press Return       # "Exit"

for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  kill "$game_pid"
  fail "the game did not quit through its menu"
fi
wait "$game_pid" || fail "the game exited with $? ($(cat "$work/game.log"))"

user="$XDG_DATA_HOME/woolrun"
[ -f "$user/settings.cfg" ] && [ ! -L "$user/settings.cfg" ] || fail "no settings.cfg in $user"
[ -L "$user/sprites/copyright.dat" ] || fail "no link to the installed data"
[ "$before" = "$(snapshot)" ] || fail "something was written under the prefix"

# A new version's file appears as a link at the next start, a removed one's link goes, and
# the player's settings stay as they are. Without a display the game itself stops at once.
printf 'fullscreen=0\r\nsound=1\r\nmusic=0\r\n' >"$user/settings.cfg"
cp "$user/settings.cfg" "$work/settings.before"
touch "$prefix/share/woolrun/data/maps/extra.dat"
rm "$prefix/share/woolrun/data/maps/5.dat"
DISPLAY= "$prefix/bin/woolrun" >/dev/null 2>&1 || true
[ -L "$user/maps/extra.dat" ] || fail "new installed file not linked"
[ ! -e "$user/maps/5.dat" ] && [ ! -L "$user/maps/5.dat" ] || fail "stale link kept"
cmp -s "$user/settings.cfg" "$work/settings.before" || fail "settings.cfg changed by the launcher"

# Missing installed data: a clear message and exit code 1.
rm -rf "$prefix/share/woolrun/data"
set +e
message=$("$prefix/bin/woolrun" 2>&1)
code=$?
set -e
[ $code -eq 1 ] || fail "missing data gave exit code $code"
echo "$message" | grep -q 'missing' || fail "missing data message: $message"

echo "install test passed"
