# What the script tests that drive the real game share: failing with a reason, X calls that
# survive a busy server, finding the game's window and sending it keys, measuring a
# screenshot, and stopping what the script started. Sourced, not run.
#
# A script names what it started in game_pid, wm_pid and xvfb_pid, the game's window in
# wid, and may set:
#   case_name, case_log  one case of a table: fail writes its reason to the case's log
#                        and prints the case's name and log, as the table's runner shows
#                        them (otherwise the reason goes to standard error)
#   key_settle           seconds to wait after a key comes up (default 0.4)
#   shot_dir             where the script's screenshots NAME.png are, which the checks
#                        below take by NAME
game_pid=${game_pid:-}
wm_pid=${wm_pid:-}
xvfb_pid=${xvfb_pid:-}
wid=${wid:-}

# fail REASON...: ends the script with exit code 1.
fail() {
  if [ -n "${case_log:-}" ]; then
    echo "FAIL: $*" >>"$case_log"
    echo "FAIL  ${case_name:-}"
    sed 's/^/      /' "$case_log"
  else
    echo "FAIL: $*" >&2
  fi
  exit 1
}

# stop_started: ends the game, the window manager and the X server this script started;
# any of them may be gone already, which is no failure.
stop_started() {
  [ -z "$game_pid" ] || kill -KILL "$game_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  game_pid="" wm_pid="" xvfb_pid=""
}

running() { kill -0 "$game_pid" 2>/dev/null; }

# with_x COMMAND...: runs an X client. On a busy machine a connection to the X server now
# and then fails at once with EAGAIN, and Xlib does not try again; nothing has been sent
# then, so the call is repeated. Any other error goes to the case's log or standard error.
with_x() {
  local err _
  err=$(mktemp "${TMPDIR:-/tmp}/woolrun-x-XXXXXX")
  for _ in 1 2 3 4 5; do
    if "$@" 2>"$err"; then
      rm -f "$err"
      return 0
    fi
    grep -q "Can't open display\|unable to open display\|Failed creating new xdo" "$err" || break
    sleep 0.05
  done
  cat "$err" >>"${case_log:-/dev/stderr}"
  rm -f "$err"
  return 1
}

# find_window: prints the id of the game's window once it shows, within 30 s; fails when
# the game ends before it, or when it does not show.
find_window() {
  local id _
  for _ in $(seq 300); do
    id=$(xdotool search --name '^Woolrun$' 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    running || return 1
    sleep 0.1
  done
  return 1
}

# press KEY: one press to the game's window, long enough for a pass of its main loop to
# see it. hold KEY: held for several ticks, as the race reads escape.
press() { send_key "$1" 0.1; }
hold() { send_key "$1" 0.25; }
send_key() {
  with_x xdotool keydown --window "$wid" "$1" || return 1
  sleep "$2"
  with_x xdotool keyup --window "$wid" "$1" || return 1
  sleep "${key_settle:-0.4}"
}
# press_to_quit KEY: the press that ends the game, whose window may be gone before the key
# comes up.
press_to_quit() {
  with_x xdotool keydown --window "$wid" "$1"
  sleep 0.1
  with_x xdotool keyup --window "$wid" "$1" 2>/dev/null || true
}

# spread NAME REGION: the standard deviation (0 to 1) of a region WxH+X+Y of a
# screenshot; 0 means one flat colour.
spread() {
  convert "$shot_dir/$1.png" -crop "$2" +repage -format '%[fx:standard_deviation]' info:
}
# bright_width NAME REGION: the width of the bounding box of the bright pixels of a region
# WxH+X+Y of a screenshot; 0 when there are none.
bright_width() {
  local image="$shot_dir/$1.png"
  local mask=(-crop "$2" +repage -colorspace gray -threshold 45%)
  if [ "$(convert "$image" "${mask[@]}" -format '%[fx:maxima>0]' info:)" != 1 ]; then
    echo 0
    return
  fi
  local box
  box=$(convert "$image" "${mask[@]}" -format '%@' info:)
  echo "${box%%x*}"
}
expect_not_flat() { # name region what
  local s
  s=$(spread "$1" "$2")
  awk -v s="$s" 'BEGIN { exit !(s > 0.02) }' || fail "$3: region $2 of $1 is flat ($s)"
}
expect_width() { # name region min max what
  local w
  w=$(bright_width "$1" "$2")
  [ "$w" -ge "$3" ] && [ "$w" -le "$4" ] || fail "$5: text width $w in $2 of $1, wanted $3..$4"
}
# The caption of the menu on show, centred at (399, 220) at 1.5 times the width (15
# pixels a character), tells which menu is on show: its region.
caption_band=250x14+275+213
