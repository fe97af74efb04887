#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds
# (default 60) from its seed corpus in tests/fuzz/corpus/NAME. Fails on any
# finding; the input that caused it is kept in <build>/fuzz-artifacts.
# Usage: scripts/fuzz.sh [SECONDS]   (VELMO_FUZZ_BUILD sets the build folder)
set -euo pipefail

seconds=${1:-60}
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
  corpora=("$work/$name")  # new inputs go here, the checked-in seeds stay as they are
  mkdir -p "${corpora[0]}"
  [ -d "$root/tests/fuzz/corpus/$name" ] && corpora+=("$root/tests/fuzz/corpus/$name")
  echo "== fuzz_$name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$name-" "${corpora[@]}" || failed+=("$name")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing found nothing"
