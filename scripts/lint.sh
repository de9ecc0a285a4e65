#!/usr/bin/env bash
# Checks that pyflakes finds nothing in the Python test and benchmark scripts, that every C++
# source is formatted as .clang-format says, and that clang-tidy (as .clang-tidy configures it)
# and clazy (with the checks below) find nothing in src/. Any finding fails.
#   lint.sh BUILD_DIR   (a configured build, for its compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: lint.sh BUILD_DIR}

# The tools of one release of LLVM, which Debian 12 and 13 both have, so that both give one
# answer.
llvm=19

# The sources: git's list in a checkout, the tree's files in a copy without git (a release
# archive). Finding none is a fault of its own, not a pass.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.h.in')
  mapfile -t program < <(git ls-files 'src/*.cpp')
else
  mapfile -t sources < <(find src tests bench \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) | sort)
  mapfile -t program < <(find src -name '*.cpp' | sort)
fi
if [ ${#sources[@]} -eq 0 ] || [ ${#program[@]} -eq 0 ]; then
  echo "lint.sh: no C++ sources found under $PWD" >&2
  exit 1
fi

mapfile -t scripts < <(git ls-files '*.py' 2>/dev/null || find tests bench -name '*.py')
pyflakes3 "${scripts[@]}"
echo "pyflakes: ${#scripts[@]} Python files without a finding"

clang-format-$llvm --dry-run -Werror "${sources[@]}"
echo "clang-format-$llvm: ${#sources[@]} files as formatted"

run-clang-tidy-$llvm -clang-tidy-binary "clang-tidy-$llvm" -p "$build" -j "$(nproc)" -quiet \
  "$PWD/src/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" >&2 || cat "$build/clang-tidy.log" >&2
  echo "clang-tidy found problems (whole output: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy-$llvm: nothing found in src/"

# clazy's checks without false positives (levels 0 and 1), and those of the rest that fit a Qt 6
# Widgets program: no string-based connections, every QObject subclass a meta-object, nothing
# Qt 6 has deprecated, timers in std::chrono. Level 2 is left out: it asks for QWidget parent
# arguments on top-level windows, and for copy-protection of exceptions and of value types.
clazy_checks=level0,level1,old-style-connect,missing-qobject-macro,qt6-deprecated-api-fixes
clazy_checks+=,qt6-header-fixes,qt6-qhash-signature,qt6-fwd-fixes,use-chrono-in-qtimer
clazy_checks+=,signal-with-return-value
if ! printf '%s\n' "${program[@]}" |
  CLAZY_CHECKS=$clazy_checks xargs -P "$(nproc)" -n 4 clazy-standalone -p "$build" \
    >"$build/clazy.log" 2>&1 ||
  grep -qE "(warning|error):" "$build/clazy.log"; then
  grep -E "(warning|error):" "$build/clazy.log" | sort -u >&2
  echo "clazy found problems (whole output: $build/clazy.log)" >&2
  exit 1
fi
echo "clazy: nothing found in src/"
