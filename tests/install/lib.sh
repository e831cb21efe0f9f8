# Shared by the install, launcher and package tests: a scratch directory, a private X
# server and a way through the menu to "Exit". Sourced, not run.

work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-install-XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start_xvfb WIDTHxHEIGHT: a private X server, so parallel tests cannot steal the keys.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb() {
  start_private_xvfb "$1" "$work" || fail "Xvfb did not start"
  export DISPLAY=$xvfb_display
  export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
}

# wait_window: prints the id of the game's window once it is mapped. xdotool gives up
# when a window it looks at goes meanwhile (SDL and the launcher make short-lived ones),
# so it is asked again.
wait_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^Woolrun$' 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

press() {
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/game.log")"
  xdotool keydown --window "$1" "$2"
  sleep 0.1
  # The last key quits the game, so its window may be gone by the key's release.
  xdotool keyup --window "$1" "$2" 2>/dev/null || true
  sleep 0.4
}

# quit_through_menu WINDOW: from the intro through the story to the menu's "Exit", then
# waits for the game (game_pid) to end and fails unless it ended with exit code 0.
quit_through_menu() {
  sleep 5         # the intro takes keys from its third stage on
  press "$1" space # to the story
  sleep 1
  press "$1" space # to the menu, "Start" selected
  sleep 1
  for _ in 1 2 3 4; do press "$1" Down; done
  press "$1" Return # "Exit"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not quit through its menu"
  fi
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ $code -eq 0 ] || fail "the game exited with $code ($(cat "$work/game.log"))"
}

# install_build BUILD: installs that build into $work/prefix, for a player whose home is
# $work/home (no XDG directories of their own); sets prefix and launcher.
install_build() {
  prefix="$work/prefix"
  cmake --install "$1" --prefix "$prefix" >/dev/null
  launcher="$prefix/games/woolrun"
  export HOME="$work/home"
  unset XDG_DATA_HOME XDG_CONFIG_HOME
}

# The exact bytes the game and the launcher write for the default choices.
default_settings() { printf 'fullscreen=0\r\nsound=1\r\nmusic=1\r\n'; }
