#!/usr/bin/env bash
# Builds the program and its tests (installing what is missing) and runs the whole suite.
# Widget tests run on Qt's offscreen platform; end-to-end tests start X servers of their own,
# so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_BUILD_TESTS=ON >/dev/null
cmake --build build/test --parallel "$(nproc)"
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"
