#!/usr/bin/env bash
# Times a second `velmo mailto:...` from start to exit while a first Velmo
# runs (offscreen, in a temporary home): the whole hand-over as a user sees
# it. Target: under 20 ms.
#   bench/velmo-handover.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-50}
velmo="$build/bin/velmo"
home=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run XDG_CACHE_HOME=$home/.cache
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/application_x-vnd.Velmo.socket"

"$velmo" >/dev/null 2>&1 &
first=$!
for _ in $(seq 500); do [ -S "$socket" ] && break; sleep 0.01; done
[ -S "$socket" ] || { echo "velmo made no single-launch socket at $socket" >&2; exit 1; }

for i in $(seq "$runs"); do
  start=$(date +%s%N)
  timeout 5 "$velmo" "mailto:bench$i@example.com?subject=Run+$i"
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
done | sort -n | awk '{ t[NR] = $1 } END {
  printf "second velmo, start to exit: runs %d, median %.2f ms, min %.2f ms, max %.2f ms\n",
         NR, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000 }'
