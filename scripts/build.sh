#!/usr/bin/env bash
# Configures and builds one tree of Velmo.
#   scripts/build.sh DIR [cmake options...]
# DIR is made relative to the checkout unless absolute.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_WERROR="$werror" "$@" >/dev/null
ninja -C "$dir" --quiet 2>/dev/null || ninja -C "$dir"
