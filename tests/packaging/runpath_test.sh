#!/usr/bin/env bash
# No executable the build makes searches the current folder, or one named relative to it, for
# its libraries: every entry of a RUNPATH or RPATH is an absolute folder or one under $ORIGIN.
# An empty entry, which CMake pads a build tree's with when it makes room for an install's, is
# the current folder.
#   runpath_test.sh BUILD_DIR PROGRAM   (PROGRAM: one executable that must be among those read)
set -euo pipefail
build=$1
program=$(realpath "$2")
checked=0
failures=0
seen=
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue  # ELF
  checked=$((checked + 1))
  [ "$(realpath "$file")" = "$program" ] && seen=yes
  while IFS= read -r path; do
    rest=$path:
    while [ -n "$rest" ]; do
      entry=${rest%%:*}
      rest=${rest#*:}
      if [[ $entry != /* && $entry != '$ORIGIN'* && $entry != '${ORIGIN}'* ]]; then
        echo "FAIL: ${file#"$build"/} searches \"$entry\" (its search path: [$path])" >&2
        failures=$((failures + 1))
        break
      fi
    done
  done < <(readelf -d "$file" | sed -n 's/.*(R\(UN\)\?PATH).*: \[\(.*\)\]$/\2/p')
done < <(find "$build" -type f -perm -u+x -print0)

[ -n "$seen" ] || { echo "FAIL: $program is not among the executables read" >&2; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "ok: $checked executables, none searching the current folder"
