#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds one tree of Velmo.
#   scripts/build.sh DIR [cmake options...]
#   (BUILD_TARGETS, a list of targets, builds only those; default all)
# DIR is made relative to the checkout unless absolute. Warnings stay
# warnings unless the options say -DVELMO_WERROR=ON, as scripts/test.sh
# (and so CI) does. It says on standard error what it is doing, with the
# build's progress as a count of steps (on one line that keeps changing
# when standard error is a terminal); a failing step is shown whole.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac

echo "Configuring the build in $dir" >&2
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_WERROR=OFF "$@" >/dev/null

# Ninja starts each step's line with "done/total "; other lines are what a
# step printed (a warning, an error) and are passed on.
progress() {
  local terminal=0 line done_total shown=""
  [ -t 2 ] && terminal=1
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+/[0-9]+)\]\  ]]; then
      done_total=${BASH_REMATCH[1]}
      if [ "$terminal" -eq 1 ]; then
        printf '\rBuilding: step %s' "$done_total" >&2
      elif [ -z "$shown" ]; then
        echo "Building: ${done_total#*/} steps" >&2
      fi
      shown=$done_total
    elif [[ $line == "ninja: no work to do." || $line == "ninja: Entering directory"* ]]; then
      :
    else
      [ "$terminal" -eq 1 ] && [ -n "$shown" ] && printf '\n' >&2
      printf '%s\n' "$line" >&2
    fi
  done
  [ "$terminal" -eq 1 ] && [ -n "$shown" ] && printf '\n' >&2
  if [ -n "$shown" ]; then echo "Built: step $shown" >&2; else echo "Built already" >&2; fi
}

# shellcheck disable=SC2086  # the targets are words
NINJA_STATUS="[%f/%t] " ninja -C "$dir" ${BUILD_TARGETS:-} 2>&1 | progress
