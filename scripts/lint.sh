#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format says and that clang-tidy, as
# .clang-tidy configures it, finds nothing in src/. Any finding fails.
#   lint.sh BUILD_DIR   (a configured build, for its compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR}

mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.h.in')
clang-format --dry-run -Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} files as formatted"

run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$PWD/src/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" >&2 || cat "$build/clang-tidy.log" >&2
  echo "clang-tidy found problems (whole output: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: nothing found in src/"
