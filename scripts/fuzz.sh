#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each from its corpus in
# tests/fuzz/corpus/NAME, for SECONDS seconds (default 60) or, with
# --runs N, for N executions. Fails on any finding; the input that caused
# it is kept in <build>/fuzz-artifacts. New inputs go to a scratch folder;
# with --merge, those that reach new code are merged back into the corpus
# (libFuzzer's -merge=1 keeps it small), so later runs start from them.
# Usage: scripts/fuzz.sh [SECONDS | --runs N] [--merge]
#   (VELMO_FUZZ_BUILD sets the build folder)
set -euo pipefail

limit=(-max_total_time=60)
merge=false
while [ $# -gt 0 ]; do
  case $1 in
    --runs) limit=(-runs="$2"); shift 2 ;;
    --merge) merge=true; shift ;;
    *) limit=(-max_total_time="$1"); shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMO_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVELMO_FUZZ=ON -DVELMO_TESTS=ON >/dev/null
ninja -C "$build" velmo_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-artifacts"
failed=()
for fuzzer in "$build"/fuzz/fuzz_*; do
  name=${fuzzer##*/fuzz_}
  corpus=$root/tests/fuzz/corpus/$name
  mkdir -p "$work/$name" "$corpus"
  echo "== fuzz_$name ${limit[*]}"
  start=$(date +%s)
  "$fuzzer" "${limit[@]}" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$name-" "$work/$name" "$corpus" || failed+=("$name")
  echo "== fuzz_$name took $(( $(date +%s) - start )) s"
  if $merge; then
    "$fuzzer" -merge=1 "$corpus" "$work/$name" 2>&1 | grep -E 'MERGE-OUTER: [0-9]+ new files' || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found nothing"
