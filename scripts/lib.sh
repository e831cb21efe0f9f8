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
