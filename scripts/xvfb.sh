# Starting a private virtual X server, for the scripts and the tests that run the real
# game under one. Sourced, not run.
#
# start_private_xvfb SIZE DIR [LOG]: Xvfb with one screen of SIZE (WIDTHxHEIGHT) at 24 bits
# on a display number it picks itself and reports in DIR/display, its output to LOG
# (default: none). Sets xvfb_pid and xvfb_display (":N"); returns 1 when no display was
# reported within 10 s. Private, so that tests running side by side cannot take each
# other's keys; -noreset, because SDL opens the display twice in a row at start, and a
# server that resets when its last client leaves refuses the second.
start_private_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$2/display" \
    >"${3:-/dev/null}" 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$2/display" ] && break
    sleep 0.1
  done
  [ -s "$2/display" ] || return 1
  xvfb_display=":$(head -n1 "$2/display")"
}
