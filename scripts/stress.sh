#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
# N times, each time with as many tests at once as there are processors and
# in a random order, and reports every failure with its log. Exits non-zero
# when any run failed.
#   scripts/stress.sh N      (default 20; the logs stay in build-asan/stress)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
runs=${1:-20}
jobs=$(nproc)

scripts/setup-deps.sh
scripts/build.sh build-asan -DVELMO_WERROR=ON -DVELMO_SANITIZE=address,undefined -DVELMO_BENCH=OFF
source scripts/sanitizer-env.sh
logs=$top/build-asan/stress
rm -rf "$logs"
mkdir -p "$logs"

# The output of one failed test in a ctest log: its result line and what
# --output-on-failure printed after it, up to the next result line.
failure_log() {
  awk -v name="$2" '
    / Test +#[0-9]+: / { inside = index($0, " " name " ") > 0 && /\*\*\*|Failed|Timeout|Exception/ }
    inside { print }' "$1"
}

failures=0
for run in $(seq 1 "$runs"); do
  log=$logs/run-$run.log
  if (cd build-asan && ctest --output-on-failure --schedule-random -j "$jobs") >"$log" 2>&1; then
    printf 'run %d of %d: %s\n' "$run" "$runs" "$(grep -E 'tests passed' "$log" | tail -1)"
    continue
  fi
  printf 'run %d of %d FAILED: %s\n' "$run" "$runs" "$(grep -E 'tests passed' "$log" | tail -1)"
  while read -r name; do
    failures=$((failures + 1))
    printf '\n--- %s (run %d, whole log %s)\n' "$name" "$run" "$log"
    failure_log "$log" "$name"
  done < <(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p')
done

printf '\n%d run(s), %d failure(s)\n' "$runs" "$failures"
[ "$failures" -eq 0 ]
