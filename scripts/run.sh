#!/usr/bin/env bash
# Builds the program alone (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake --preset app >/dev/null
cmake --build --preset app --parallel "$(nproc)"
exec build/app/src/window/VelmorsSquare
