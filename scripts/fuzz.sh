#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays each target's seed corpus and kept crash inputs,
# then fuzzes each target for the given number of seconds (default 20).
#   scripts/fuzz.sh [SECONDS]
# New inputs go to a scratch corpus in build/fuzz/work, never into the repository. A
# crash, a leak or a failed check stops with its input in build/fuzz/artifacts; keep it
# as fuzz/crashers/<target>/<name> once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# The writers' scratch files go to memory when it can be had.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/pmds-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

targets=(update_reply_fuzzer download_address_fuzzer hand_over_message_fuzzer
         png_round_trip_fuzzer jpeg_round_trip_fuzzer bmp_round_trip_fuzzer)
mkdir -p "$build/artifacts" "$build/logs"
failed=0
passed=0
results=()
for target in "${targets[@]}"; do
  binary=$build/$target
  log=$build/logs/$target.log
  inputs=(fuzz/corpus/"$target"/*)
  [ -d "fuzz/crashers/$target" ] && inputs+=(fuzz/crashers/"$target"/*)
  if ! "$binary" -artifact_prefix="$build/artifacts/$target-" "${inputs[@]}" >"$log" 2>&1; then
    echo "$target: a kept input fails (see $log)"
    failed=$((failed + 1))
    continue
  fi
  work=$build/work/$target
  mkdir -p "$work"
  if ! "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
      "$work" "fuzz/corpus/$target" >>"$log" 2>&1; then
    echo "$target: fuzzing found a fault (see $log and $build/artifacts)"
    grep -E 'ERROR|SUMMARY|check failed' "$log" | head -5 || true
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  results+=("$(printf '%-26s %10s runs %5s s %8s inputs kept' "$target" "${runs:-?}" "${took:-?}" \
    "$(find "$work" -type f | wc -l)")")
done

printf '%s\n' "${results[@]}"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
