#!/usr/bin/env bash
# Builds the program and its tests (installing what is missing) and runs the whole suite: on a
# plain build; again on one built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer and with assertions on, where any report fails its test; and the
# in-process tests once more built with clang. Widget tests run on Qt's offscreen platform;
# end-to-end tests start display servers of their own, so no display is needed. Then the
# sources must pass clang-format, clang-tidy and clazy (VELMOR_SKIP_LINT=1 leaves that out,
# for a second run of the suite on another release whose lint would give the same answer).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

. /etc/os-release
qt=$(qtpaths6 --qt-query QT_VERSION 2>/dev/null || echo "?")
echo "== On ${PRETTY_NAME:-an unknown system}: Qt $qt, $(g++ --version | head -n 1), $jobs cores"

run_suite() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --parallel "$jobs"
  ctest --preset "$1" --parallel "$jobs"
}

echo "== The suite on the plain build"
run_suite test

echo "== The suite again, with the sanitizers and assertions"
run_suite sanitize

echo "== The in-process tests built with clang"
run_suite clang

if [ "${VELMOR_SKIP_LINT:-0}" = 1 ]; then
  echo "== Formatting and lint left out (VELMOR_SKIP_LINT=1)"
else
  echo "== Formatting and lint"
  scripts/lint.sh build/test
fi
