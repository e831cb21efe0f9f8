#!/usr/bin/env bash
# Bad installs and bad input, one table: the real game in a spoiled copy of the data
# directory, each case under its own X server, driven with synthetic keys as far as the
# case needs (to the race of a given track). Each case must end as the table says: with
# exit code 1 and its message, or playing on until it is asked to quit (SIGTERM, a quit
# request) and exiting with 0. Never a crash or a sanitizer report, and never a hang.
# A case that plays on must show that the spoiled file was reached: a race case proves
# it by pausing the race (the pause menu's caption is measured on a screenshot), a start
# case by a window alive after the intro has loaded. settings.cfg is checked after every
# case that quits.
#
#   run_badinstall.sh <woolrun binary> <generated data dir>
#
# Cases run side by side (WOOLRUN_BADINSTALL_JOBS, default half the cores); a failed
# case prints its log.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/script_helpers.sh"
game=$(realpath "$1")
data=$(realpath "$2")
# The tracks the menu offers (MenuTrackCount, the menu's own rule).
menu_tracks=$(sed -n 's/^constexpr int MenuTrackCount = \([0-9]*\);.*/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../src/menus/ScreenMenu.h")
[ -n "$menu_tracks" ] || { echo "cannot read MenuTrackCount from src/menus/ScreenMenu.h" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/woolrun-badinstall-XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- byte helpers for spoiling files -------------------------------------------------------

# poke FILE OFFSET BYTE...: overwrites bytes in place (values in decimal).
poke() {
  local file=$1 offset=$2
  shift 2
  local bytes=""
  for b in "$@"; do
    bytes+=$(printf '\\%03o' "$b")
  done
  printf "$bytes" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
# peek FILE OFFSET: one byte, in decimal.
peek() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# Track layout: 7 header bytes, 64 x 64 cells of 9 bytes, the count, then tile x, y pairs.
cells=7
count_at=$((7 + 64 * 64 * 9))

# The 5 x 5 tiles around the start get codes no table has, the road overlay included,
# and the last waypoint and one in the middle are moved far off the 64 x 64 map.
spoil_track_values() {
  local track=$1
  local sx sy n
  sx=$(peek "$track" $((count_at + 1)))
  sy=$(peek "$track" $((count_at + 2)))
  for dy in -2 -1 0 1 2; do
    for dx in -2 -1 0 1 2; do
      local x=$((sx + dx)) y=$((sy + dy))
      if [ $x -ge 0 ] && [ $x -lt 64 ] && [ $y -ge 0 ] && [ $y -lt 64 ]; then
        poke "$track" $((cells + (y * 64 + x) * 9)) 7 9 255 2 200 201 3 250 251
      fi
    done
  done
  n=$(peek "$track" $count_at)
  poke "$track" $((count_at + 1 + 2 * (n - 1))) 250 255
  poke "$track" $((count_at + 1 + 2 * (n / 2))) 255 64
}

# A route of one waypoint: the start alone.
one_waypoint() {
  poke "$1" $count_at 1
  truncate -s $((count_at + 3)) "$1"
}

# Deterministic garbage: the bytes 0 to 255, so many times over.
garbage() {
  local out=$1 repeat=${2:-4} block=""
  for b in $(seq 0 255); do
    block+=$(printf '\\%03o' "$b")
  done
  : >"$out"
  for _ in $(seq "$repeat"); do
    printf "$block" >>"$out"
  done
}

# sparse FILE SIZE: a file of that size that takes no room on disk.
sparse() { : >"$1" && truncate -s "$2" "$1"; }

# expect_settings F S M: settings.cfg holds exactly these three choices.
expect_settings() {
  local expected actual
  expected=$(printf 'fullscreen=%s\r\nsound=%s\r\nmusic=%s\r\n' "$1" "$2" "$3" | od -An -c)
  actual=$(od -An -c settings.cfg 2>/dev/null || echo missing)
  [ "$actual" = "$expected" ] || {
    echo "settings.cfg holds: $actual"
    return 1
  }
}

# --- the table -------------------------------------------------------------------------------
# name ; track to drive to (0: none) ; outcome ; message (extended regex; @DATA@ is the
# data directory) ; spoiling commands, run in the data copy ; check afterwards, run there
#
# Outcomes:
#   ends        the game ends by itself with exit code 1 and the message
#   plays       it plays on until asked to quit, then exits with 0
#   plays/ends  either of the two
#   quit-fails  it plays on, and when asked to quit exits with 1 and the message
#   quits       it ends by itself with exit code 0 (a signal it was sent asked it to)
# Spoiling commands are joined with && (a ; would end the field). One may set "attach" to
# strace options: strace then attaches to the game once its window is up, to inject faults.
# A case that quits with 0 and has no check of its own must leave the default settings.
# A game saves only the choices it changed, so a case that is to fail writing the file
# makes it change one: without an audio device it turns sound and music off.
table() {
  cat <<'EOF'
a truncated track;1;ends;Read beyond end of file;truncate -s -1 maps/1.map;
a track cut after its cells;2;ends;Read beyond end of file;truncate -s 36871 maps/2.map;
out-of-range cells and waypoints off the map;1;plays;;spoil_track_values maps/1.map;
a track with one waypoint;1;ends;Track has fewer than two waypoints;one_waypoint maps/1.map;
an empty road sheet;1;plays;;: > sprites/roads.dat;
an undecodable road mask;1;plays;;garbage sprites/roads_mask.dat;
an empty logo;1;plays;;: > sprites/logo.dat;
an undecodable car;1;plays;;garbage sprites/race_car.dat 40;
an empty engine sound;1;plays;;: > sounds/engine.dat;
undecodable music;1;plays;;garbage music/Tuftytrot.dat;
an empty loading image;1;plays;;: > loading.dat;
a changed installation file;0;ends;Installation invalid;poke sprites/copyright.dat 6 $(( $(peek sprites/copyright.dat 6) ^ 1 ));
settings.cfg of binary garbage (it reads as all off, and stays);0;plays;;garbage settings.cfg 2;garbage garbage.expected 2 && cmp -s settings.cfg garbage.expected
settings.cfg that is a directory;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. Is a directory;mkdir settings.cfg;test -d settings.cfg
settings.cfg on a disk that takes no more;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. File too large;printf 'fullscreen=0\r\nsound=0\r\nmusic=1\r\n' > settings.cfg && export SDL_AUDIODRIVER=nosuchdriver && ulimit -f 0;expect_settings 0 0 1
settings.cfg whose new copy fails to reach the disk;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. Input/output error;printf 'fullscreen=0\r\nsound=0\r\nmusic=1\r\n' > settings.cfg && export SDL_AUDIODRIVER=nosuchdriver && attach="-e trace=fsync -e inject=fsync:error=EIO:when=1";expect_settings 0 0 1
no settings.cfg on a disk that takes no more;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. File too large;ulimit -f 0;test ! -e settings.cfg
settings.cfg as a FIFO;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. Not a regular file;mkfifo settings.cfg;test -p settings.cfg
settings.cfg linked to /dev/zero;0;quit-fails;Cannot create file "@DATA@/settings\.cfg"\. Not a regular file;ln -s /dev/zero settings.cfg;test -L settings.cfg
a 1 GB sparse settings.cfg;0;plays;;sparse settings.cfg 1G;
settings.cfg through a link;0;plays;;mkdir -p elsewhere && printf 'fullscreen=0\r\nsound=1\r\nmusic=1\r\n' > elsewhere/real.cfg && ln -s elsewhere/real.cfg settings.cfg;test -L settings.cfg && expect_settings 0 1 1
the logo as a FIFO;0;ends;Cannot open file "@DATA@/sprites/logo\.dat"\. Not a regular file;rm sprites/logo.dat && mkfifo sprites/logo.dat;
a track as a FIFO;1;ends;Cannot open file "@DATA@/maps/1\.map"\. Not a regular file;rm maps/1.map && mkfifo maps/1.map;
the road sheet linked to /dev/urandom;1;ends;Cannot open file "@DATA@/sprites/roads\.dat"\. Not a regular file;ln -sf /dev/urandom sprites/roads.dat;
a 1 GB sparse road sheet;1;ends;Cannot open file "@DATA@/sprites/roads\.dat"\. File too large;sparse sprites/roads.dat 1G;
a 1 GB sparse track;1;ends;Cannot open file "@DATA@/maps/1\.map"\. File too large;sparse maps/1.map 1G;
a track directory;1;ends;Cannot open file "@DATA@/maps/1\.map"\. Is a directory;rm maps/1.map && mkdir maps/1.map;
a hangup during the track read;1;quits;;attach="-P maps/1.map -e trace=read -e inject=read:error=EINTR:signal=SIGHUP:when=1";
track reads interrupted by signals;1;plays;;attach="-P maps/1.map -e trace=read -e inject=read:error=EINTR:when=1+2";
no audio device;1;plays;;export SDL_AUDIODRIVER=nosuchdriver;expect_settings 0 0 0
no X display;0;ends;(Could not initialise SDL|Video mode not available);unset DISPLAY;
EOF
  # Every data file missing in turn: the first screen that needs it ends the game. The
  # menu offers the first of the data set's tracks; the files of any track beyond those
  # are never read, so the game plays on without them.
  (cd "$data" && find . -type f \( -name '*.dat' -o -name '*.map' \) | sed 's|^\./||' | sort) |
    while read -r file; do
      local track=1
      case "$file" in
      maps/*) track=${file#maps/} && track=${track%%.*} ;;
      esac
      if [ "${file%/*}" = maps ] && [ "$track" -gt "$menu_tracks" ]; then
        echo "missing $file;0;plays;;rm $file;"
      elif [ "${file##*.}" = map ]; then
        echo "missing $file;$track;ends;File not found;rm $file;"
      elif [ "${file%/*}" = maps ]; then
        # A track's preview: the menu shows none for it, and its race starts all the same.
        echo "missing $file;$track;plays;;rm $file;"
      else
        echo "missing $file;$track;ends;Cannot open file \"@DATA@/$file\";rm $file;"
      fi
    done
}

# --- one case --------------------------------------------------------------------------------

# Sends one key to the game's window; a game that has ended makes this a no-op.
key() { press "$1" 2>/dev/null || true; }

# From the intro's third stage (264 ticks in) a game key goes to the story, a second to
# the menu; Return opens the track list, Down moves to the track, Return starts it.
drive_to_race() {
  local track=$1
  sleep 5
  key space
  key space
  sleep 0.5
  key Return
  for _ in $(seq 2 "$track"); do
    key Down
  done
  key Return
  sleep 4
}

# The race is on when escape pauses it: the pause menu's caption "Track n" is 95 to 115
# pixels wide at (275..525, 213..227), the main menu's "Menu" or "Start" far narrower.
race_paused() {
  hold Escape 2>/dev/null || return 1
  sleep 0.1
  import -window "$wid" "$dir/paused.png" 2>/dev/null || return 1
  local width
  width=$(bright_width paused "$caption_band")
  echo "pause caption width: $width"
  [ "$width" -ge 95 ] && [ "$width" -le 115 ]
}

run_case() {
  local index=$1
  local line name track outcome want_message spoil check
  line=$(table | sed -n "${index}p")
  IFS=';' read -r name track outcome want_message spoil check <<<"$line"
  local dir="$work/case-$index"
  mkdir -p "$dir"
  cp -r "$data" "$dir/data"
  rm -f "$dir/data/settings.cfg"
  local log="$dir/log"
  {
    echo "case: $name"
    local xvfb_pid="" xvfb_display=""
    start_private_xvfb 1024x768 "$dir" "$dir/xvfb.log" || true
    xdisplay=$xvfb_display
    # The keys and screenshots of the helpers go to this case's server.
    export DISPLAY=$xdisplay
    shot_dir=$dir

    local status=0 verdict="" attach=""
    # The game's output reaches its file through a pipe: a case that limits the size of
    # the files the game may write (ulimit -f) must not silence its report.
    mkfifo "$dir/out.fifo"
    cat "$dir/out.fifo" >"$dir/out" &
    local cat_pid=$!
    (
      cd "$dir/data"
      export DISPLAY=$xdisplay SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
      eval "$spoil"
      printf %s "$attach" >"$dir/attach"
      exec "$game"
    ) >"$dir/out.fifo" 2>&1 &
    game_pid=$!
    wid=$(find_window) || wid=""
    local strace_pid=""
    if [ -n "$wid" ] && [ -s "$dir/attach" ]; then
      # shellcheck disable=SC2046 # the options, split into their words
      (cd "$dir/data" && exec strace -qq -o "$dir/strace.log" -p "$game_pid" $(cat "$dir/attach")) &
      strace_pid=$!
      sleep 1
    fi
    if [ -z "$wid" ] && running; then
      verdict="no window after 30 s"
    elif [ -n "$wid" ] && [ "$track" -gt 0 ]; then
      drive_to_race "$track"
      # A case that is to play on must have reached the race that loads its file.
      if running && [ "$outcome" != ends ] && [ "$outcome" != quits ] && ! race_paused; then
        verdict="the race of track $track was not reached"
      fi
    elif [ -n "$wid" ]; then
      sleep 2
    fi
    local asked_to_quit=no
    if running; then
      asked_to_quit=yes
      kill -TERM "$game_pid"
      for _ in $(seq 100); do
        running || break
        sleep 0.1
      done
      if running; then
        verdict="did not quit on SIGTERM"
        kill -KILL "$game_pid"
      fi
    fi
    wait "$game_pid" || status=$?
    wait "$cat_pid" || true
    [ -z "$strace_pid" ] || wait "$strace_pid" || true
    if [ -n "$strace_pid" ] && ! grep -q '(INJECTED)' "$dir/strace.log"; then
      [ -n "$verdict" ] || verdict="no fault was injected"
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true

    echo "exit code: $status"
    echo "display $xdisplay; X server log:"
    sed 's/^/  /' "$dir/xvfb.log"
    echo "output:"
    sed 's/^/  /' "$dir/out"
    local pattern=${want_message//@DATA@/$dir/data}
    case "$outcome:$asked_to_quit/$status" in
    ends:no/1 | plays:yes/0 | plays/ends:yes/0 | plays/ends:no/1 | quit-fails:yes/1 | quits:no/0) ;;
    *) [ -n "$verdict" ] || verdict="wanted '$outcome', got exit code $status (asked to quit: $asked_to_quit)" ;;
    esac
    if [ -z "$verdict" ] && [ "$status" -eq 1 ] &&
      ! grep -Eq "Application Error: .*$pattern" "$dir/out"; then
      verdict="no report matching: $pattern"
    fi
    if [ -z "$verdict" ] &&
      grep -Eq 'Sanitizer|runtime error|Parachute|terminate called|Segmentation' "$dir/out"; then
      verdict="a crash or sanitizer report"
    fi
    # Whatever ends by quitting has saved the settings: the defaults, unless a case
    # checks for its own.
    if [ -z "$check" ] && [ "$status" -eq 0 ]; then
      check="expect_settings 0 1 1"
    fi
    if [ -z "$verdict" ] && [ -n "$check" ]; then
      if ! (cd "$dir/data" && eval "$check"); then
        verdict="check failed: $check"
      fi
    fi
    if [ -z "$verdict" ]; then
      echo "PASS"
    else
      echo "FAIL: $verdict"
    fi
  } >"$log" 2>&1
  if grep -q '^PASS$' "$log"; then
    echo "ok    $name"
    rm -rf "$dir/data"
  else
    echo "FAIL  $name"
    sed 's/^/      /' "$log"
    return 1
  fi
}

if [ "${3:-}" = --case ]; then
  run_case "$4"
  exit $?
fi

cases=$(table | wc -l)
only=${WOOLRUN_BADINSTALL_ONLY:-}
jobs=${WOOLRUN_BADINSTALL_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
echo "$cases cases, $jobs at a time"
# The numbers of the cases to run: all, or those whose name matches WOOLRUN_BADINSTALL_ONLY.
select_cases() {
  local i=0
  table | while IFS=';' read -r name _; do
    i=$((i + 1))
    if [ -z "$only" ] || [[ "$name" =~ $only ]]; then
      echo $i
    fi
  done
}
if select_cases | xargs -P "$jobs" -I{} bash "${BASH_SOURCE[0]}" "$game" "$data" --case {}; then
  echo "PASS"
else
  echo "FAIL: some cases did not end as they should"
  exit 1
fi
