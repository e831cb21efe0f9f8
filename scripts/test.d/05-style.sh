#!/usr/bin/env bash
# The house style, checked: every C++ file of src/ and content/ exactly as clang-format
# writes it (.clang-format), no clang-tidy warning (.clang-tidy) in their sources, and no
# SDL or GL header reaching the race's logic or the menu engine.
# Tests, fuzzers and benchmarks are not held to it. Runs the files in parallel, with the
# compile commands of the main build (configured here when missing).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

cd "$WOOLRUN_ROOT"
jobs=$(nproc)
status=0

# The committed files when this is a git checkout, else every file under the two trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'content/*.cpp' 'content/*.h')
else
  mapfile -t files < <(find src content -name '*.cpp' -o -name '*.h' | sort)
fi
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep '\.cpp$')

echo "clang-format: ${#files[@]} files"
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 8 clang-format --dry-run --Werror; then
  echo "clang-format: run clang-format -i on the files above" >&2
  status=1
fi

if [ ! -f "$WOOLRUN_BUILD/compile_commands.json" ]; then
  cmake -S "$WOOLRUN_ROOT" -B "$WOOLRUN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
echo "clang-tidy: ${#sources[@]} files"
if ! printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$jobs" -n 4 bash -c '
    # Each batch prints its findings in one piece, without the count lines, so parallel
    # batches cannot interleave them.
    out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$@" 2>&1)
    status=$?
    out=$(grep -v "warnings\? generated\.$" <<<"$out")
    [ -z "$out" ] || printf "%s\n" "$out" >&2
    exit $status' "$WOOLRUN_BUILD"; then
  echo "clang-tidy: fix the warnings above" >&2
  status=1
fi

# The race's logic (every file of src/race/ but its life cycle and its drawing) and the
# menu engine build without the platform: the compiler's list of the headers each one
# reads (-H) names no SDL or GL header, directly or through another header.
mapfile -t logic < <(printf '%s\n' "${sources[@]}" |
  grep -E '^src/race/|^src/menus/MenuSystem\.cpp$' |
  grep -vE '^src/race/(RaceScreen|RaceDraw)\.cpp$')
echo "platform headers: ${#logic[@]} files of logic"
for file in "${logic[@]}"; do
  platform=$(g++ -std=c++17 -Isrc -fsyntax-only -H "$file" 2>&1 | grep -E '^\.+ .*/(SDL|GL)/' || true)
  if [ -n "$platform" ]; then
    echo "$file reaches SDL or GL headers:" >&2
    printf '%s\n' "$platform" | head -n 5 >&2
    status=1
  fi
done
exit $status
