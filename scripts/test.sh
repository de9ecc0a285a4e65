#!/usr/bin/env bash
# Builds the program and its tests (installing what is missing) and runs the whole suite twice:
# on a plain build, then on one built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer and with assertions on, where any report fails its test. Widget
# tests run on Qt's offscreen platform; end-to-end tests start display servers of their own, so
# no display is needed. Then the sources must pass clang-format and clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

run_suite() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --parallel "$jobs"
  ctest --preset "$1" --parallel "$jobs"
}

echo "== The suite on the plain build"
run_suite test

echo "== The suite again, with the sanitizers and assertions"
run_suite sanitize

echo "== Formatting and lint"
scripts/lint.sh build/test
