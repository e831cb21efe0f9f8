#!/usr/bin/env bash
# scripts/play for a player who is not root and has no sudo, on a machine where a
# package it needs is missing: it must print the exact apt-get line and exit 1, before
# building anything. The machine is simulated: a PATH with a dpkg-query that reports
# libsdl-mixer1.2-dev missing and no sudo, and (when the test runs as root) the script
# run as the user nobody.
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-play-XXXXXX")
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The checkout may lie under a directory the player cannot enter (mktemp -d and home
# directories are 0700), so the player runs a copy of the sources that it can read, as a
# player who cloned the game would; builds and the repository stay behind.
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | (mkdir "$work/src" &&
  tar -C "$work/src" --no-same-owner -xf -)
chmod -R a+rX "$work/src"

bin="$work/bin"
mkdir "$bin"
for tool in bash sh dirname id grep cat env printf nproc cmake; do
  path=$(command -v "$tool") && ln -s "$path" "$bin/$tool"
done
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/sh
# The last argument is the package asked about.
for package; do :; done
if [ "$package" = libsdl-mixer1.2-dev ]; then
  echo "dpkg-query: no packages found matching $package" >&2
  exit 1
fi
printf 'install ok installed'
STUB
chmod +x "$bin/dpkg-query"
[ ! -e "$bin/sudo" ] || fail "sudo in the test PATH"

as_player=()
if [ "$(id -u)" -eq 0 ]; then
  as_player=("$(command -v setpriv)" --reuid=nobody --regid=nogroup --clear-groups)
fi
code=0
output=$(cd "$work" && env -i PATH="$bin" HOME="$work" WOOLRUN_BUILD="$work/build" \
  "${as_player[@]}" bash "$work/src/scripts/play" 2>&1) || code=$?

[ $code -eq 1 ] || fail "exit code $code: $output"
grep -qx '  sudo apt-get install libsdl-mixer1.2-dev' <<<"$output" || fail "no apt-get line: $output"
[ ! -e "$work/build" ] || fail "scripts/play went on to build"
echo "play test passed"
