#!/usr/bin/env bash
# Builds the program and its tests (installing what is missing) and runs the whole suite twice:
# on a plain build, then on one built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, where any report fails its test. Widget tests run on Qt's
# offscreen platform; end-to-end tests start X servers of their own, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

echo "== The suite on the plain build"
run_suite build/test

echo "== The suite again, with the sanitizers"
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/sanitize -DVELMOR_SANITIZE=ON
