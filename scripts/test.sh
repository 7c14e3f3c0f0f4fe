#!/usr/bin/env bash
# Sets up a Debian 12 machine, checks the formatting and the layers, builds everything
# and runs the whole test suite: all tests in the optimised build with warnings as
# errors, then the unit and widget tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target for a short while
# (PMDS_FUZZ_SECONDS each, 20 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/check-layers.sh
jobs=$(nproc)

cmake --preset dev
cmake --build --preset dev
# The unit tests first, then the display tests: hundreds of short unit-test processes
# starting beside the displays' window managers would only slow those down.
ctest --preset dev --parallel "$jobs" --label-regex unit "$@"
ctest --preset dev --parallel "$jobs" --label-exclude unit "$@"

cmake --preset asan
# Only what the sanitizer pass runs: the end-to-end and Wayland tests are left out of it.
cmake --build --preset asan --target unit_and_widget_tests
# The soak test's rounds under the sanitizers feed LeakSanitizer; a few are enough.
sanitizer_ctest() {
  PMDS_SOAK_ROUNDS=${PMDS_SOAK_ROUNDS:-12} \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan --parallel "$jobs" "$@"
}
sanitizer_ctest --label-regex unit "$@"
sanitizer_ctest --label-exclude unit --exclude-regex '^(e2e|wayland)_' "$@"

bash scripts/fuzz.sh "${PMDS_FUZZ_SECONDS:-20}"
