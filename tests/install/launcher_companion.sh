#!/usr/bin/env bash
# The launcher starts the gamepad companion beside the game: a stand-in companion records
# how it was started. It must get the arguments "woolrun-pad --game-pid PID", PID being
# the game's, and the environment the player started the launcher with (none of what the
# launcher adds for the game), on both paths: with no terminal (the launcher waits for the
# game) and with one (the game takes the launcher's place). With --no-gamepad it is not
# started; a missing companion or a missing SDL 2 never stops the game.
#
#   launcher_companion.sh BUILD BARE_LAUNCHER PAD_STAND_IN
# BARE_LAUNCHER is the launcher built to find neither the compatibility library nor SDL 2.
set -euo pipefail
build=$1
bare_launcher=$2
stand_in=$3
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_build "$build"
game="$prefix/lib/games/woolrun/woolrun"
pad="$prefix/lib/games/woolrun/woolrun-pad"
cp "$stand_in" "$pad"
record="$work/pad.record"
# 1920 x 1080: the window is scaled by 1.5, so the game gets the compatibility library's
# variables, which the companion must not.
start_xvfb 1920x1080
player_env=(HOME="$work/home" PATH="$PATH" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy
  LIBGL_ALWAYS_SOFTWARE=1 WOOLRUN_PAD_RECORD="$record")
# The sanitizer build's settings (its suppressions above all) go through, as anything does.
for variable in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!variable:-}" ] || player_env+=("$variable=${!variable}")
done

# play ARGS...: the launcher with no terminal and only the player's environment, until
# its window is up; game_pid is the launcher's.
play() {
  rm -f "$record"
  env -i "${player_env[@]}" "$launcher" "$@" </dev/null >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_window >/dev/null || fail "no window for $*: $(cat "$work/game.log")"
}
stop() {
  kill -TERM "$game_pid"
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ $code -eq 0 ] || fail "the game ended with $code: $(cat "$work/game.log")"
}
wait_record() {
  for _ in $(seq 50); do [ -s "$record" ] && return 0; sleep 0.1; done
  fail "the companion was not started: $(cat "$work/game.log")"
}

play
wait_record
pid=$(sed -n 's/^argv: woolrun-pad --game-pid \([0-9]*\)$/\1/p' "$record")
[ -n "$pid" ] || fail "companion arguments: $(grep '^argv:' "$record")"
grep -qx "game: $game" "$record" || fail "the pid $pid is not the game's: $(grep '^game:' "$record")"
grep -qx 'comm: woolrun-pad' "$record" || fail "process name: $(grep '^comm:' "$record")"
diff <(printf 'env: %s\n' "${player_env[@]}" | sort) <(grep '^env:' "$record" | sort) ||
  fail "the companion's environment is not the player's"
tr '\0' '\n' <"/proc/$pid/environ" | grep -qx 'SDL12COMPAT_WINDOW_SCALING=1.5' ||
  fail "the game did not get the scaling it should"
stop

# With a terminal the game is exec'ed in the launcher's place: the companion gets that pid.
rm -f "$record"
env -i "${player_env[@]}" script -qfec "$launcher" /dev/null >"$work/game.log" 2>&1 &
script_pid=$!
wait_window >/dev/null || fail "no window with a terminal: $(cat "$work/game.log")"
wait_record
grep -qx "game: $game" "$record" || fail "with a terminal, not the game's pid: $(cat "$record")"
! grep -q '^env: \(LD_LIBRARY_PATH\|SDL12COMPAT_\|SDL_VIDEODRIVER\)' "$record" ||
  fail "with a terminal, the companion got the game's variables"
kill -TERM "$(sed -n 's/^argv: woolrun-pad --game-pid //p' "$record")"
wait "$script_pid" || fail "the game with a terminal did not end cleanly"

play --no-gamepad
sleep 2
[ ! -e "$record" ] || fail "--no-gamepad started the companion"
stop

# Without SDL 2 the companion cannot start; the game does, with one line saying why.
cp "$launcher" "$work/launcher.real"
cp "$bare_launcher" "$launcher"
play
sleep 2
[ ! -e "$record" ] || fail "the companion was started without SDL 2"
grep -qx 'Woolrun: no gamepad support: libSDL2-2.0-not-installed.so.0: cannot open shared object file: No such file or directory.' \
  "$work/game.log" || fail "no word of the missing SDL 2: $(cat "$work/game.log")"
stop
cp "$work/launcher.real" "$launcher"

# Without the companion the game starts, with one line saying so.
rm "$pad"
play
grep -qx "Woolrun: no gamepad support: $pad is not installed." "$work/game.log" ||
  fail "no word of the missing companion: $(cat "$work/game.log")"
stop

echo "launcher companion test passed"
