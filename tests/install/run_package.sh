#!/usr/bin/env bash
# Makes the Debian packages from this build (packaging/debs.sh) and checks them: lintian
# (no error), the split into woolrun and woolrun-data, the copyright file's patterns
# against the files of both packages, the desktop entry, metadata and icons. Then their
# life cycle in a scratch root with a package database of its own: an older release that
# held the data itself, upgraded to the two packages; both installed again; the installed
# launcher started under a private X server with a fresh home and quit through the menu;
# the game removed, which leaves the data; both purged, which leaves only the player's
# settings.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bash "$source_dir/packaging/debs.sh" "$build" "$work/package" >"$work/debs.log" 2>&1 ||
  fail "debs.sh: $(cat "$work/debs.log")"
game_deb=$(ls "$work"/package/woolrun_*.deb)
data_deb=$(ls "$work"/package/woolrun-data_*_all.deb)

lintian --tag-display-limit 0 "$game_deb" "$data_deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
  fail "lintian: $(cat "$work/lintian.log")"
fi

# The split: the data for every architecture, the game depending on exactly its version,
# the companion's libraries only recommended.
field() { dpkg-deb -f "$1" "$2"; }
version=$(field "$game_deb" Version)
for deb in "$game_deb" "$data_deb"; do
  [ "$(field "$deb" Section)" = games ] || fail "section of $deb"
done
[ "$(field "$data_deb" Architecture)" = all ] || fail "woolrun-data is not Architecture: all"
field "$game_deb" Depends | grep -qF "woolrun-data (= $version)" ||
  fail "woolrun does not depend on woolrun-data $version: $(field "$game_deb" Depends)"
field "$game_deb" Recommends | grep -q libsdl1.2-compat || fail "compat library not recommended"
mkdir "$work/unpacked"
dpkg-deb -x "$game_deb" "$work/unpacked/game"
dpkg-deb -x "$data_deb" "$work/unpacked/data"
[ ! -e "$work/unpacked/game/usr/share/games" ] || fail "data left in the woolrun package"
[ -z "$(find "$work/unpacked/data" -type f -perm /111)" ] || fail "programs in woolrun-data"
if [ -e "$work/unpacked/game/usr/lib/games/woolrun/woolrun-pad" ]; then
  for library in libsdl2-2.0-0 libxtst6; do
    field "$game_deb" Recommends | grep -q "$library" || fail "$library not recommended"
    if field "$game_deb" Depends | grep -q "$library"; then fail "$library in Depends"; fi
  done
fi

# The copyright file (the same in both packages): every Files pattern matches a file of
# the packages, and every file falls, by the last pattern that matches it, under the
# licence meant for it here.
copyright=$work/unpacked/game/usr/share/doc/woolrun/copyright
cmp -s "$copyright" "$work/unpacked/data/usr/share/doc/woolrun-data/copyright" ||
  fail "the two packages' copyright files differ"
meant_licence() {
  case $1 in
  usr/share/games/woolrun/music/*) echo GPL-2 ;;
  usr/share/games/woolrun/* | usr/share/icons/*) echo CC-BY-4.0 ;;
  usr/share/metainfo/*) echo CC0-1.0 ;;
  usr/games/* | usr/lib/games/* | usr/share/applications/* | usr/share/man/* | usr/share/doc/*)
    echo Expat ;;
  *) echo none ;;
  esac
}
# One "LICENCE PATTERN" line for each pattern of each Files paragraph, in their order.
mapfile -t patterns < <(awk '
  /^$/ { n = 0; files = 0; next }
  /^Files:/ { files = 1; sub(/^Files:/, "") }
  files && /^[^ ]/ && !/^Files:/ { files = 0 }
  files { for (i = 1; i <= NF; i++) pattern[++n] = $i; next }
  /^License:/ && n { for (i = 1; i <= n; i++) print $2, pattern[i]; n = 0 }' "$copyright")
[ ${#patterns[@]} -ge 5 ] || fail "copyright: only ${#patterns[@]} patterns found"
declare -A used
while IFS= read -r file; do
  licence=""
  for entry in "${patterns[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob, as in the copyright format
    if [[ $file == ${entry#* } ]]; then
      licence=${entry%% *}
      used[$entry]=1
    fi
  done
  meant=$(meant_licence "$file")
  [ "$meant" != none ] || fail "no licence is meant for $file: add its place to this test"
  [ "$licence" = "$meant" ] || fail "copyright: $file falls under ${licence:-nothing}, not $meant"
done < <(cd "$work/unpacked" && find game data -type f -printf '%P\n' | sort -u)
for entry in "${patterns[@]}"; do
  [ -n "${used[$entry]:-}" ] || fail "copyright: the pattern ${entry#* } matches no file"
done

# Installed by dpkg into a scratch root of its own, with an empty package database (so
# the libraries are not there, and dpkg is told to go on).
root="$work/root"
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers}
touch "$root/var/lib/dpkg/status"
# dpkg looks for ldconfig and start-stop-daemon on the PATH, and an ordinary user's PATH
# on Debian has no sbin directories.
scratch_dpkg() {
  PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --force-not-root --force-script-chrootless --force-depends --log=/dev/null \
    "$@" >"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.log")"
}
owner() { dpkg-query --admindir="$root/var/lib/dpkg" -S "$1" 2>/dev/null | cut -d: -f1; }

# The older release: one package with everything, the data included.
old="$work/old"
dpkg-deb -R "$game_deb" "$old"
dpkg-deb -x "$data_deb" "$old"
rm -rf "$old/usr/share/doc/woolrun-data"
(cd "$old" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$old/DEBIAN/md5sums"
sed -i -e "s/^Version: .*/Version: $version~old/" -e 's/^Depends: woolrun-data ([^)]*), /Depends: /' \
  "$old/DEBIAN/control"
dpkg-deb --root-owner-group --build "$old" "$work/old.deb" >/dev/null
scratch_dpkg -i "$work/old.deb"
[ "$(owner /usr/share/games/woolrun/loading.dat)" = woolrun ] || fail "the old release is not installed"
# The data first, while the old release still holds its files; apt lets dpkg deconfigure
# the game that the new data breaks, until the new game follows.
scratch_dpkg --auto-deconfigure -i "$data_deb" "$game_deb"
[ "$(owner /usr/share/games/woolrun/loading.dat)" = woolrun-data ] ||
  fail "after the upgrade the data belongs to '$(owner /usr/share/games/woolrun/loading.dat)'"
scratch_dpkg -i "$game_deb" "$data_deb"

[ -x "$root/usr/games/woolrun" ] || fail "no launcher in /usr/games"
[ -f "$root/usr/share/games/woolrun/sprites/copyright.dat" ] || fail "no data in /usr/share/games"
for program in "$root"/usr/games/* "$root"/usr/lib/games/woolrun/*; do
  if file "$program" | grep -q ELF; then
    file "$program" | grep -q ', stripped' || fail "$program is not stripped"
  fi
done
grep -qx 'Exec=woolrun' "$root/usr/share/applications/woolrun.desktop" || fail "Exec for /usr"
desktop-file-validate "$root/usr/share/applications/woolrun.desktop" || fail "desktop-file-validate"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q '<control>gamepad</control>' "$metainfo" || fail "the metadata does not name the gamepad"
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

# Removing the game leaves the data; purging both leaves nothing but dpkg's own database,
# and the player's files stay.
scratch_dpkg -r woolrun
[ ! -e "$root/usr/games/woolrun" ] || fail "the launcher stayed after removing woolrun"
[ -f "$root/usr/share/games/woolrun/loading.dat" ] || fail "removing woolrun removed the data"
scratch_dpkg -P woolrun woolrun-data
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
       -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after purging the packages: $left"
[ -f "$settings" ] || fail "removing the packages removed the player's settings"

echo "package test passed"
