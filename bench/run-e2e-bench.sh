#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the benchmarks of the real velmo in a private X server
# (Xvfb, started by the benchmarks themselves), and prints their figures:
#  - start-up: start to window mapped, to first drawing done, and peak
#    memory, for velmo and a bare Qt program with the same widgets
#    (target: velmo's median time to map within 1.5 times the bare one's);
#  - hand-over: a later `velmo mailto:...` from start to exit (target
#    under 20 ms), and until the running window has drawn the new fields.
#   bench/run-e2e-bench.sh [BUILD_DIR] [STARTS] [HAND_OVERS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
starts=${2:-15}
handovers=${3:-30}
[ -f "$build/build.ninja" ] || cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" startup_bench link_shown_bench
echo "== start-up, $starts starts of each"
"$build/bin/startup_bench" "$starts"
echo "== hand-over of a mail link, $handovers runs"
"$build/bin/link_shown_bench" "$handovers"
