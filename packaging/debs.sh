#!/usr/bin/env bash
# Makes the Debian packages from a built build directory, in OUT_DIR:
#   woolrun       the launcher, the game, the gamepad companion, the desktop entry,
#                 icons, metadata, manual page and documents (one per architecture);
#   woolrun-data  the game's data, the same on every architecture.
# Usage: debs.sh BUILD_DIR OUT_DIR
#
# The build's install rules fill a staging tree with /usr as the prefix; the data
# directory is moved from it into the data package's tree. The packages are then made
# as a Debian maintainer's tools make them: binaries stripped of their debugging
# information and of the sections nothing reads at run time, dependencies found by
# dpkg-shlibdeps, the control files written by dpkg-gencontrol from packaging/control.in
# and the changelog, and dpkg-deb packing files owned by root, with their times set to
# the release date, so that the same build gives the same bytes wherever it ran.
set -euo pipefail
[ $# -eq 2 ] || { echo "Usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
packaging=$build/packaging
. "$packaging/debs.env"

work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-debs-XXXXXX")
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps and dpkg-gencontrol work on a source tree's debian/ directory.
mkdir "$work/debian"
cp "$packaging/control" "$work/debian/control"
cp "$packaging/changelog" "$work/debian/changelog"
cd "$work"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -STimestamp)}

game=debian/woolrun
data=debian/woolrun-data
DESTDIR=$work/$game cmake --install "$build" --prefix /usr >/dev/null
mkdir -p "$data/$(dirname "$data_dir")" "$data/usr/share/doc/woolrun-data"
mv "$game/$data_dir" "$data/$data_dir"
find "$game" -type d -empty -delete
mkdir "$game/DEBIAN" "$data/DEBIAN"
cp "$game/$doc_dir/copyright" "$game/$doc_dir/changelog.gz" "$data/usr/share/doc/woolrun-data/"

# The programs: the game's and the launcher's libraries are needed, the companion's only
# welcome, since the game plays without it.
needed=()
welcome=()
while IFS= read -r -d '' file; do
  cmp -s -n 4 "$file" <(printf '\177ELF') || continue
  strip --remove-section=.comment --remove-section=.note "$file"
  if [ "$file" = "$game/$pad" ]; then
    welcome+=("$file")
  else
    needed+=("$file")
  fi
done < <(find "$game" -type f -print0 | sort -z)
recommended=()
[ ${#welcome[@]} -eq 0 ] || recommended=(-dRecommends "${welcome[@]}")
dpkg-shlibdeps -Tdebian/woolrun.substvars "${needed[@]}" "${recommended[@]}"
# Without the companion the control file's ${shlibs:Recommends} stands for nothing.
grep -q '^shlibs:Recommends=' debian/woolrun.substvars ||
  echo 'shlibs:Recommends=' >>debian/woolrun.substvars

for package in woolrun woolrun-data; do
  tree=debian/$package
  # Whatever the umask and the file system: directories and programs 0755, the rest 0644.
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -perm /111 -exec chmod 0755 {} +
  find "$tree" -type f ! -perm /111 -exec chmod 0644 {} +
  (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
  substvars=()
  [ -f "debian/$package.substvars" ] && substvars=("-Tdebian/$package.substvars")
  dpkg-gencontrol -p"$package" -P"$tree" -fdebian/files "${substvars[@]}"
  chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
  find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  arch=$(sed -n 's/^Architecture: //p' "$tree/DEBIAN/control")
  deb=$out/${package}_$(dpkg-parsechangelog -SVersion)_$arch.deb
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
  echo "$deb"
done
