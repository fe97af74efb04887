#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kill -9 proof of the settings file, N times (default 1000): a program
# that saves velmo's settings in a loop is killed at a random moment, and
# the file must decode to the old or the new settings every time.
#   scripts/kill-save.sh [N]    (uses the ordinary build in build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/build.sh build -DVELMO_TESTS=ON
start=$(date +%s)
VELMO_KILL_COUNT=${1:-1000} QT_QPA_PLATFORM=offscreen \
  build/bin/settings_kill_tests --gtest_filter='SettingsSave.*'
echo "${1:-1000} kills in $(( $(date +%s) - start )) s"
