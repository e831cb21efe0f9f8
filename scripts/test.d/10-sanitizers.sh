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

WOOLRUN_BUILD=${WOOLRUN_ASAN_BUILD:-$WOOLRUN_ROOT/build-asan}
build_all -DWOOLRUN_SANITIZE=address,undefined -DWOOLRUN_BENCH=OFF -DWOOLRUN_TESTS=ON

supp="$WOOLRUN_ROOT/tests/sanitizers"
asan="strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export WOOLRUN_ARTIFACTS="$WOOLRUN_BUILD/artifacts"
mkdir -p "$WOOLRUN_ARTIFACTS"

cd "$WOOLRUN_BUILD"
status=0
ASAN_OPTIONS="detect_leaks=1:$asan" ctest --output-on-failure -j "$(nproc)" -R '_test$' ||
  status=1
ASAN_OPTIONS="detect_leaks=0:$asan" ctest --output-on-failure -j "$(nproc)" -E '_test$' ||
  status=1
exit $status
