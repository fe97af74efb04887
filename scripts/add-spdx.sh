#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence's SPDX line at the top of every source file of the
# checkout that has none: C and C++ sources and headers, CMake files,
# shell and Python scripts, desktop entries (after a "#!" line where
# there is one). Running it again changes nothing.
#   scripts/add-spdx.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: MIT"

# Prints the comment marker of a file's language, or nothing to leave it.
marker() {
  case "$1" in
    *.cpp | *.h | *.h.in) echo "//" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.desktop.in | .ci/run) echo "#" ;;
  esac
}

git ls-files | while IFS= read -r file; do
  comment=$(marker "$file")
  [ -n "$comment" ] || continue
  head -n 3 -- "$file" | grep -q "$tag" && continue
  line="$comment $tag"
  if head -n 1 -- "$file" | grep -q '^#!'; then
    sed -i "1a $line" -- "$file"
  else
    sed -i "1i $line" -- "$file"
  fi
done
