#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (and AddressSanitizer and UBSan), replays the
# kept findings in fuzz/regressions/, then runs every target for WOOLRUN_FUZZ_SECONDS
# (30 by default) from a corpus seeded with the generated data. The track target draws
# into a window, so DISPLAY must name an X server (scripts/test starts one). Any finding fails the
# stage; its input is left in the build's fuzz-findings/ directory.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

WOOLRUN_BUILD=${WOOLRUN_FUZZ_BUILD:-$WOOLRUN_ROOT/build-fuzz}
seconds=${WOOLRUN_FUZZ_SECONDS:-30}
CC=clang CXX=clang++ build_all -DWOOLRUN_FUZZ=ON -DWOOLRUN_TESTS=OFF -DWOOLRUN_BENCH=OFF \
  -DWOOLRUN_SANITIZE=address,undefined

sanitizer_options
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1"

work="$WOOLRUN_BUILD/fuzz-work"
findings="$WOOLRUN_BUILD/fuzz-findings"
rm -rf "$work"
mkdir -p "$work/seeds" "$findings"
"$WOOLRUN_BUILD/fuzz/woolrun-fuzz-seeds" "$WOOLRUN_BUILD/data" "$work/seeds"

# Inputs above these sizes only slow a target down: the seeds hold every layout smaller.
# The settings target sees files past the game's 64 KB limit for settings.cfg.
declare -A max_len=([track]=40000 [settings]=100000 [image]=100000 [sound]=300000)

status=0
for target in track settings image sound; do
  regressions="$WOOLRUN_ROOT/fuzz/regressions/$target"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$WOOLRUN_BUILD/fuzz/fuzz_$target" "$regressions"/* >"$work/$target-regressions.log" 2>&1; then
      echo "fuzz_$target: a kept finding fails again:" >&2
      tail -n 40 "$work/$target-regressions.log" >&2
      status=1
    fi
  fi
done

# The targets run side by side, each on one core.
pids=()
for target in track settings image sound; do
  mkdir -p "$work/corpus-$target"
  "$WOOLRUN_BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" \
    "$work/corpus-$target" "$work/seeds/$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done
targets=(track settings image sound)
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "fuzz_$target: no finding in ${seconds} s, ${runs:-?} runs"
  else
    echo "fuzz_$target: FINDING (input in $findings):" >&2
    tail -n 60 "$work/$target.log" >&2
    status=1
  fi
done
exit $status
