#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds one tree of Velmo.
#   scripts/build.sh DIR [cmake options...]
# DIR is made relative to the checkout unless absolute. Warnings stay
# warnings unless the options say -DVELMO_WERROR=ON, as scripts/test.sh
# (and so CI) does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
case "$dir" in /*) ;; *) dir="$top/$dir" ;; esac
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_WERROR=OFF "$@" >/dev/null
ninja -C "$dir" --quiet 2>/dev/null || ninja -C "$dir"
