#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs the whole test suite: all
# tests in the optimised build, then the unit and widget tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset release
cmake --build --preset release
ctest --preset release --parallel "$jobs" "$@"

cmake --preset asan
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan --parallel "$jobs" --exclude-regex '^e2e_' "$@"
