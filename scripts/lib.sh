# Shared by the scripts: installing missing Debian packages, building, and a private
# virtual X server (xvfb.sh). Sourced, not run.

WOOLRUN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WOOLRUN_BUILD=${WOOLRUN_BUILD:-$WOOLRUN_ROOT/build}
. "$WOOLRUN_ROOT/scripts/xvfb.sh"

# What building and playing the game needs (scripts/play): the compiler, the libraries
# and the synthesizer with the soundfont that render the music; SDL 2 and XTest for the
# gamepad companion.
WOOLRUN_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libgl-dev
  libglu1-mesa-dev libx11-dev libxrandr-dev fluidsynth timgm6mb-soundfont libsdl2-dev libxtst-dev)
# What making the Debian packages needs on top (scripts/package): optipng recompresses the
# icons, dpkg-dev gives the build flags, finds the dependencies and writes the control
# files, file tells the package test what is stripped.
WOOLRUN_PACKAGE_PACKAGES=(optipng dpkg-dev file)
# What running the tests needs on top: GoogleTest, a virtual X server with software
# OpenGL, a window manager (for its close), input, screenshot and fault-injection tools
# (libfaketime sets the wall clock back under the game),
# clang for the sanitizer build and the fuzzers, clang-format and clang-tidy for the style
# stage, and the tools that check the package, its desktop entry, metadata and icons, with
# the SDL 1.2 compatibility library the launcher scales the window through; for the
# gamepad companion's tests X-Resource (to cut its connection), and for both keyboard
# layouts (setxkbmap); for the launcher's tests RandR monitors (xrandr).
WOOLRUN_TEST_PACKAGES=(libgtest-dev xvfb libgl1-mesa-dri xdotool imagemagick x11-utils openbox
  strace clang libclang-rt-14-dev clang-format clang-tidy "${WOOLRUN_PACKAGE_PACKAGES[@]}"
  lintian appstream desktop-file-utils pngcheck libsdl1.2-compat libxres-dev x11-xkb-utils
  x11-xserver-utils faketime)

# What the benchmark needs on top of the test packages: two CPU hogs beside the race.
WOOLRUN_BENCH_PACKAGES=(stress-ng)

# Installs every named package that is not installed yet: as root, or through sudo when
# it can ask for a password. When it cannot install them, it says which packages are
# missing and the exact command that installs them, and exits 1.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    if ! command -v sudo >/dev/null || { [ ! -t 0 ] && ! sudo -n true 2>/dev/null; }; then
      cannot_install "${missing[@]}"
    fi
  fi
  echo "Installing: ${missing[*]}"
  if ! "${sudo[@]}" apt-get update -qq ||
     ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
       "${missing[@]}"; then
    cannot_install "${missing[@]}"
  fi
}

cannot_install() {
  local command="apt-get install $*"
  [ "$(id -u)" -ne 0 ] && command="sudo $command"
  {
    echo "These packages are needed and not installed: $*"
    echo "Install them (as root, or as a user allowed to use sudo) with:"
    echo "  $command"
  } >&2
  exit 1
}

# Configures and builds the game, its data, tests and benchmarks into $WOOLRUN_BUILD.
build_all() {
  cmake -S "$WOOLRUN_ROOT" -B "$WOOLRUN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$WOOLRUN_BUILD" -j "$(nproc)"
}

# The build with AddressSanitizer and UndefinedBehaviorSanitizer of the game and its tests
# (scripts/test.d/10-sanitizers.sh, scripts/soak-keys), in WOOLRUN_ASAN_BUILD.
WOOLRUN_ASAN_BUILD=${WOOLRUN_ASAN_BUILD:-$WOOLRUN_ROOT/build-asan}
build_sanitized() {
  WOOLRUN_BUILD=$WOOLRUN_ASAN_BUILD build_all -DWOOLRUN_SANITIZE=address,undefined \
    -DWOOLRUN_BENCH=OFF -DWOOLRUN_TESTS=ON
}

# sanitizer_options: the sanitizers' settings for the programs of a sanitizer build. Only
# findings in Mesa, X and SDL are suppressed (tests/sanitizers/), and undefined behaviour
# stops the program. Exports LSAN_OPTIONS and UBSAN_OPTIONS, and sets asan_checks to
# AddressSanitizer's stricter checks, for ASAN_OPTIONS beside its detect_leaks.
sanitizer_options() {
  local supp="$WOOLRUN_ROOT/tests/sanitizers"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
  asan_checks="strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
}

# sanitized_game GAME: how the game of a sanitizer build runs with the leak checker on its
# own (scripts/soak-keys, the quit leak test): sets game_preload for LD_PRELOAD and
# game_asan for ASAN_OPTIONS, after sanitizer_options. Mesa's driver stays loaded to the
# end, so that what its globals hold at the leak check is reachable and named, not leaked
# from a module gone by then; the sanitizer runtime must come first. An abort (a hang is
# ended so) prints where the game stood.
sanitized_game() {
  sanitizer_options
  local multiarch asan_runtime
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  asan_runtime=$(ldd "$1" | awk '/libasan/ { print $3 }')
  game_preload=$asan_runtime:/usr/lib/$multiarch/dri/swrast_dri.so
  game_asan="detect_leaks=1:handle_abort=1:$asan_checks"
}
