#!/usr/bin/env bash
# Builds the Debian package from this build, checks it with lintian (no error),
# desktop-file-validate, appstreamcli and pngcheck, unpacks it into a scratch root,
# starts the unpacked launcher under a private X server with a fresh home, quits through
# the menu, and checks the player's settings file.
set -euo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/woolrun_*.deb)

lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
  fail "lintian: $(cat "$work/lintian.log")"
fi
dpkg-deb -f "$deb" Section | grep -qx games || fail "section"
dpkg-deb -f "$deb" Recommends | grep -q libsdl1.2-compat || fail "compat library not recommended"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/games/woolrun" ] || fail "no launcher in /usr/games"
[ -f "$root/usr/share/games/woolrun/sprites/copyright.dat" ] || fail "no data in /usr/share/games"
file "$root/usr/lib/games/woolrun/woolrun" | grep -q ', stripped' || fail "the game is not stripped"
grep -qx 'Exec=woolrun' "$root/usr/share/applications/woolrun.desktop" || fail "Exec for /usr"
desktop-file-validate "$root/usr/share/applications/woolrun.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream.log")"
for icon in "$root"/usr/share/icons/hicolor/*/apps/woolrun.png; do
  pngcheck -q "$icon" || fail "pngcheck $icon"
done
# Recompressed: the largest icon is a few kilobytes, not a quarter of a megabyte.
size=$(stat -c %s "$root/usr/share/icons/hicolor/256x256/apps/woolrun.png")
[ "$size" -lt 32768 ] || fail "the 256 px icon takes $size bytes"
zcat "$root/usr/share/man/man6/woolrun.6.gz" | grep -q '^\.SH FILES' || fail "manual page"

start_xvfb 1024x768
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
"$root/usr/games/woolrun" >"$work/game.log" 2>&1 &
game_pid=$!
window=$(wait_window) || fail "no window: $(cat "$work/game.log")"
quit_through_menu "$window"

settings="$HOME/.config/woolrun/settings.cfg"
[ -f "$settings" ] || fail "no settings.cfg in ~/.config/woolrun"
cmp -s "$settings" <(default_settings) || fail "settings after quitting: $(od -c "$settings")"
[ "$(readlink "$HOME/.local/share/woolrun/settings.cfg")" = "$settings" ] ||
  fail "settings.cfg not linked into the player's data directory"

echo "package test passed"
