#!/usr/bin/env bash
# Installs the game into a temporary prefix (with a space in its path), starts it through
# the launcher under a private X server with temporary XDG directories, quits through
# the menu, and checks where settings.cfg went and that nothing was written under the
# prefix; then the renewal of the player's links, and uninstalling.
set -euo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

prefix="$work/pre fix"
export XDG_DATA_HOME="$work/xdg data" XDG_CONFIG_HOME="$work/xdg config"
# A directory that was there before, with a file of another program: both stay.
mkdir -p "$prefix/share/icons/hicolor/48x48/apps"
touch "$prefix/share/icons/hicolor/48x48/apps/other.png"
cmake --install "$build" --prefix "$prefix" >/dev/null

for path in games/woolrun lib/games/woolrun/woolrun share/games/woolrun/sprites/copyright.dat \
            share/applications/woolrun.desktop share/man/man6/woolrun.6.gz \
            share/metainfo/io.github.woolrun.Woolrun.metainfo.xml share/doc/woolrun/copyright; do
  [ -e "$prefix/$path" ] || fail "missing $path after install"
done
ls "$prefix"/share/icons/hicolor/*/apps/woolrun.png >/dev/null 2>&1 || fail "no icon installed"
desktop="$prefix/share/applications/woolrun.desktop"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "desktop categories"
# Not a system prefix: the menu must find the launcher without PATH, and the space in
# the path must not split the command.
grep -qxF "Exec=\"$prefix/games/woolrun\"" "$desktop" || fail "Exec: $(grep Exec "$desktop")"
grep -qxF "TryExec=$prefix/games/woolrun" "$desktop" || fail "TryExec: $(grep TryExec "$desktop")"
desktop-file-validate "$desktop" || fail "desktop-file-validate"

# Everything under the prefix, to compare after the game ran.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

start_xvfb 1024x768
"$prefix/games/woolrun" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_window) || fail "no window: $(cat "$work/game.log")"
quit_through_menu "$window"

user="$XDG_DATA_HOME/woolrun"
settings="$XDG_CONFIG_HOME/woolrun/settings.cfg"
[ -f "$settings" ] && [ ! -L "$settings" ] || fail "no settings.cfg in $XDG_CONFIG_HOME/woolrun"
[ "$(readlink "$user/settings.cfg")" = "$settings" ] || fail "settings.cfg is not linked"
cmp -s "$settings" <(default_settings) || fail "settings after quitting: $(od -c "$settings")"
[ -L "$user/sprites/copyright.dat" ] || fail "no link to the installed data"
[ "$before" = "$(snapshot)" ] || fail "something was written under the prefix"

# A new version's file appears as a link at the next start, a removed one's link goes,
# and the player's settings stay as they are. Without a display the game is not started.
printf 'fullscreen=0\r\nsound=1\r\nmusic=0\r\n' >"$settings"
cp "$settings" "$work/settings.before"
touch "$prefix/share/games/woolrun/maps/extra.dat"
rm "$prefix/share/games/woolrun/maps/5.dat"
DISPLAY='' "$prefix/games/woolrun" >/dev/null 2>&1 || true
[ -L "$user/maps/extra.dat" ] || fail "new installed file not linked"
[ ! -e "$user/maps/5.dat" ] && [ ! -L "$user/maps/5.dat" ] || fail "stale link kept"
cmp -s "$settings" "$work/settings.before" || fail "settings.cfg changed by the launcher"

# Whatever settings.cfg is, the launcher leaves it: a link to a disk not mounted now, a
# file of the player's own, a directory, a FIFO; also when asked to change the window
# mode in it, which it does only in a regular file.
mkdir "$work/kinds"
ln -s "$work/not mounted/settings.cfg" "$work/kinds/dangling"
printf 'fullscreen=1\r\n' >"$work/kinds/own"
mkdir "$work/kinds/directory"
mkfifo "$work/kinds/fifo"
for kind in dangling own directory fifo; do
  rm -rf "${user:?}/settings.cfg"
  mv "$work/kinds/$kind" "$user/settings.cfg"
  stat -c '%F %s' "$user/settings.cfg" >"$work/kind.before"
  link_before=$(readlink "$user/settings.cfg" || true)
  code=0
  DISPLAY='' timeout 20 "$prefix/games/woolrun" --fullscreen >/dev/null 2>&1 </dev/null || code=$?
  [ $code -ne 124 ] || fail "the launcher hung on a $kind settings.cfg"
  [ -e "$user/settings.cfg" ] || [ -L "$user/settings.cfg" ] || fail "$kind settings.cfg removed"
  cmp -s <(stat -c '%F %s' "$user/settings.cfg") "$work/kind.before" || fail "$kind settings.cfg replaced"
  [ "$(readlink "$user/settings.cfg" || true)" = "$link_before" ] || fail "$kind link changed"
  mv "$user/settings.cfg" "$work/kinds/$kind"
done
ln -s "$settings" "$user/settings.cfg"

# Missing installed data: a clear message and exit code 1.
mv "$prefix/share/games/woolrun" "$work/data.moved"
code=0
message=$("$prefix/games/woolrun" 2>&1) || code=$?
[ $code -eq 1 ] || fail "missing data gave exit code $code"
echo "$message" | grep -q 'missing' || fail "missing data message: $message"
mv "$work/data.moved" "$prefix/share/games/woolrun"

# Uninstalling removes every installed file and every directory the install made; what
# was there before and the player's files stay.
rm "$prefix/share/games/woolrun/maps/extra.dat"
# Installed again over itself first: the second install must not forget what the first
# one made.
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --build "$build" --target uninstall >/dev/null || fail "uninstall failed"
left=$(cd "$prefix" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/icons ./share/icons/hicolor ./share/icons/hicolor/48x48 ./share/icons/hicolor/48x48/apps ./share/icons/hicolor/48x48/apps/other.png " ] ||
  fail "left after uninstall: $left"
[ -f "$settings" ] || fail "uninstall removed the player's settings"

echo "install test passed"
