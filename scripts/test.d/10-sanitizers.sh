#!/usr/bin/env bash
# A second build of the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checking included), run under the display that
# scripts/test started. Only findings in Mesa, X and SDL are suppressed, by the files in
# tests/sanitizers/.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

WOOLRUN_BUILD=${WOOLRUN_ASAN_BUILD:-$WOOLRUN_ROOT/build-asan}
build_all -DWOOLRUN_SANITIZE=address,undefined -DWOOLRUN_BENCH=OFF -DWOOLRUN_TESTS=ON

supp="$WOOLRUN_ROOT/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export WOOLRUN_ARTIFACTS="$WOOLRUN_BUILD/artifacts"
mkdir -p "$WOOLRUN_ARTIFACTS"

cd "$WOOLRUN_BUILD"
ctest --output-on-failure -j "$(nproc)"
