#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a platform family includes a family after it in the order of
# docs/ARCHITECTURE.md, or when Qt is included outside platform/interface/qt
# and tests/support, naming each such include.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each family's rank; families of one rank may not include each other.
declare -A rank=([support]=1 [storage]=2 [mime]=3 [net]=4 [textencoding]=4 [mail]=5 [launch]=6 [app]=7
                 [interface]=8)

bad=0
while IFS=: read -r file _ text; do
  family=${file#platform/}; family=${family%%/*}
  included=${text#*\"platform/}; included=${included%%/*}
  [ "$included" = "$family" ] && continue
  if [ -z "${rank[$family]:-}" ] || [ -z "${rank[$included]:-}" ] ||
     [ "${rank[$included]}" -ge "${rank[$family]}" ]; then
    echo "$file includes platform/$included, which comes after platform/$family" >&2
    bad=1
  fi
done < <(git ls-files -- 'platform/*.h' 'platform/*.cpp' | xargs grep -n '#include "platform/')
while IFS= read -r file; do
  case "$file" in platform/interface/qt/* | tests/support/* | bench/*) continue ;; esac
  echo "$file includes Qt" >&2
  bad=1
done < <(git ls-files -- '*.h' '*.cpp' | xargs grep -l '#include <Q' || true)
exit "$bad"
