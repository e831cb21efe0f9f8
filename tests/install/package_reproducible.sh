#!/usr/bin/env bash
# scripts/package run in two copies of the source in different folders (the second with
# a space in its path) must give byte-identical packages, and lintian --pedantic, with
# its informational and experimental tags, must find in them only the tags that
# docs/packaging.md explains.
set -euo pipefail
source_dir=$1
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

copies=("$work/one/woolrun" "$work/second place/deeper/woolrun")
for copy in "${copies[@]}"; do
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./artifacts -cf - . |
    tar -C "$copy" -xf -
  (cd "$copy" && bash scripts/package) >"$work/package.log" 2>&1 ||
    fail "scripts/package in $copy: $(tail -n 40 "$work/package.log")"
done

first=${copies[0]}/build-package
second=${copies[1]}/build-package
mapfile -t debs < <(find "$first" -name '*.deb' -printf '%f\n' | sort)
[ ${#debs[@]} -eq 2 ] || fail "expected two packages, made: ${debs[*]}"
for deb in "${debs[@]}"; do
  if ! cmp -s "$first/$deb" "$second/$deb"; then
    mkdir -p "$work/a/$deb" "$work/b/$deb"
    dpkg-deb -R "$first/$deb" "$work/a/$deb"
    dpkg-deb -R "$second/$deb" "$work/b/$deb"
    fail "$deb differs between the two builds: $(diff -rq "$work/a/$deb" "$work/b/$deb")"
  fi
done

explained=$(awk '/^## / { on = /^## What lintian still says/ }
  on && match($0, /^- `[a-z0-9-]+`/) { print substr($0, 4, RLENGTH - 4) }' "$source_dir/docs/packaging.md")
[ -n "$explained" ] || fail "docs/packaging.md explains no lintian tag"
lintian --pedantic -I -E --tag-display-limit 0 "${debs[@]/#/$first/}" >"$work/lintian.log" 2>&1 ||
  true
while read -r tag; do
  grep -qxF "$tag" <<<"$explained" || fail "lintian tag not explained in docs/packaging.md: $(
    grep -F " $tag" "$work/lintian.log")"
done < <(sed -n 's/^[A-Z]: [^ ]*: \([a-z0-9-]*\).*/\1/p' "$work/lintian.log" | sort -u)

echo "package reproducibility test passed"
