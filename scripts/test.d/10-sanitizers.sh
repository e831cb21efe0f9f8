#!/usr/bin/env bash
# A second build of the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, run under the display that scripts/test started. Only
# findings in Mesa, X and SDL are suppressed, by the files in tests/sanitizers/.
#
# Leaks are checked in every test program (the *_test ones). The script tests run the
# real game, whose exit goes through SDL_Quit: that unloads Mesa's driver before the
# leak check runs, and what the driver's own globals held then shows up as leaked from an
# unknown module, which no suppression can name. Those run with the leak check off and
# every other check on.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

build_sanitized
sanitizer_options
export WOOLRUN_ARTIFACTS="$WOOLRUN_ASAN_BUILD/artifacts"
mkdir -p "$WOOLRUN_ARTIFACTS"

cd "$WOOLRUN_ASAN_BUILD"
status=0
ASAN_OPTIONS="detect_leaks=1:$asan_checks" ctest --output-on-failure -j "$(nproc)" -R '_test$' ||
  status=1
ASAN_OPTIONS="detect_leaks=0:$asan_checks" ctest --output-on-failure -j "$(nproc)" -E '_test$' ||
  status=1
exit $status
