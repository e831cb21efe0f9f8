# Shared by the scripts: installing missing Debian packages and building.
# Sourced, not run.

WOOLRUN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WOOLRUN_BUILD=${WOOLRUN_BUILD:-$WOOLRUN_ROOT/build}

# What building the game and its data needs.
WOOLRUN_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libgl-dev
  libglu1-mesa-dev libx11-dev libgtest-dev libbenchmark-dev fluidsynth timgm6mb-soundfont)
# What running the tests needs on top: a virtual X server with software OpenGL, a window
# manager (for its close), input, screenshot and fault-injection tools, and clang for the
# sanitizer build and the fuzzers.
WOOLRUN_TEST_PACKAGES=(xvfb libgl1-mesa-dri xdotool imagemagick x11-utils openbox strace clang
  libclang-rt-14-dev)

# Installs every named package that is not installed yet, with sudo when not root.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds the game, its data, tests and benchmarks into $WOOLRUN_BUILD.
build_all() {
  cmake -S "$WOOLRUN_ROOT" -B "$WOOLRUN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$WOOLRUN_BUILD" -j "$(nproc)"
}
