#!/usr/bin/env bash
# Builds the Debian package from this build, checks it with lintian (no error),
# desktop-file-validate, appstreamcli and pngcheck, installs it with dpkg into a scratch
# root, starts the installed launcher under a private X server with a fresh home, quits
# through the menu, checks the player's settings file, and removes the package again.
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

# Installed by dpkg into a scratch root of its own, with an empty package database (so
# the dependencies are not there, and dpkg is told to go on).
root="$work/root"
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers}
touch "$root/var/lib/dpkg/status"
# dpkg looks for ldconfig and start-stop-daemon on the PATH, and an ordinary user's PATH
# on Debian has no sbin directories.
scratch_dpkg() {
  PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --force-not-root \
    --force-script-chrootless --force-depends --log=/dev/null "$@"
}
scratch_dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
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

# Removing the package leaves nothing but dpkg's own database; the player's files stay.
scratch_dpkg -P woolrun >"$work/dpkg.log" 2>&1 || fail "dpkg -P: $(cat "$work/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
       -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after removing the package: $left"
[ -f "$settings" ] || fail "removing the package removed the player's settings"

echo "package test passed"
