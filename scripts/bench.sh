#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every speed and memory figure against its reference in one run
# (each benchmark alternates the two programs it compares) and prints one
# table: figure, Velmo, reference, ratio, goal.
#   scripts/bench.sh [BUILD_DIR]          (default build-bench, a Release tree)
# VELMO=/path/to/velmo measures another build's executable with this
# tree's benchmarks; SEND_BENCH and TEXTCONVERT_BENCH name another build's
# send_bench and textconvert_bench (they link the delivery code, not the
# executable). RUNS scales the repetitions (default 15); PEOPLE lists the
# People folder sizes (default "0 10000 100000"; the first is the base).
# OTHER_VELMO=/other/build/bin/velmo puts another build beside this one in
# the same run: its velmo takes turns in the start-up benchmarks, and its
# window_send_bench (beside it) runs in turns with this tree's. The start
# is measured once more with every processor busy (stress-ng, one worker
# per processor); without stress-ng that part says so and is skipped.
# The load average is printed at the start and the end.
# A benchmark that fails is named and left out of the table.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
runs=${RUNS:-15}
"$top/scripts/setup-deps.sh"
[ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" -j6 launch_bench startup_bench people_menu_bench textconvert_bench send_bench \
  outbox_drain_bench attach_bench window_send_bench slowlink_bench >/dev/null
bin=$build/bin
send_bench=${SEND_BENCH:-$bin/send_bench}
textconvert_bench=${TEXTCONVERT_BENCH:-$bin/textconvert_bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
other_window_send=
[ -n "${OTHER_VELMO:-}" ] && other_window_send=$(dirname "$OTHER_VELMO")/window_send_bench
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(loadavg)" | tee -a "$log" >&2

run() {  # NAME COMMAND...: its FIGURE lines go to the table, the rest to standard error
  local name=$1
  echo "== $name" >&2
  shift
  "$@" | tee -a "$log" | { grep -v '^FIGURE|' || true; } >&2 || echo "== $name: FAILED, left out of the table" >&2
}
run "send against curl" "$send_bench" $((runs * 3)) "$runs"
run "peak memory of a 20 MiB send against curl" "$send_bench" memory
run "a 100 MiB attachment against curl" "$bin/attach_bench" "$runs"
run "hand-over of a mail link" "$bin/launch_bench" $((runs * 7))
run "start-up against a bare Qt form" "$bin/startup_bench" "$runs"
if command -v stress-ng >/dev/null; then
  stress-ng --cpu "$(nproc)" --timeout 1h --quiet &
  stress=$!
  sleep 2
  echo "load average with stress-ng --cpu $(nproc): $(loadavg)" | tee -a "$log" >&2
  run "start-up against a bare Qt form, every processor busy" \
    bash -c "\"\$1\" \"\$2\" | sed 's/^FIGURE|/FIGURE|every processor busy: /'" - "$bin/startup_bench" "$runs"
  # A mean over the last minute: it lags behind the load at first.
  echo "load average after the start-up with stress-ng: $(loadavg)" | tee -a "$log" >&2
  kill "$stress"
  wait "$stress" || true
else
  echo "== start-up with every processor busy: stress-ng is not installed, skipped" >&2
fi
run "small send through the window against curl" "$bin/window_send_bench" $((runs * 10))
if [ -x "$other_window_send" ]; then
  for turn in 1 2; do
    run "OTHER_VELMO's window send, turn $turn" \
      bash -c "\"\$1\" \"\$2\" | sed 's/^FIGURE|/FIGURE|OTHER_VELMO: /'" - "$other_window_send" $((runs * 10))
    run "this tree's window send, turn $turn" "$bin/window_send_bench" $((runs * 10))
  done
fi
run "a small mail behind a slow link" "$bin/slowlink_bench" $(((runs + 2) / 3))
run "start-up with 100,000 drafts and 90,000 servers" "$bin/startup_bench" $(((runs + 2) / 3)) 100000 90000
# shellcheck disable=SC2086  # the sizes are words
run "People folder: start and menu" "$bin/people_menu_bench" $(((runs + 1) / 2)) ${PEOPLE:-0 10000 100000}
run "outbox drain against msmtpq" "$bin/outbox_drain_bench" $(((runs + 4) / 5))
echo "== TextConvert against one whole-buffer iconv" >&2
"$textconvert_bench" --benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | python3 -c '
import json, sys
medians = {b["run_name"]: b["real_time"] for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"}
for name, time in medians.items():
    kind, _, charset = name.partition("/")
    if kind in ("TextConvert", "TextConvertChunked"):  # the latter in older trees
        whole = medians.get("IconvWhole/" + charset)
        # Throughput ratio: the reference time over ours.
        print("FIGURE|TextConvert throughput, %s (ms per 4 MiB)|%.2f|%.2f|0.9x" % (charset, time, whole))
' | tee -a "$log" >/dev/null

echo "load average at the end: $(loadavg)" | tee -a "$log" >&2
echo
grep '^load average' "$log"
printf '| %s | %s | %s | %s | %s |\n' figure Velmo reference ratio goal
printf '|---|---|---|---|---|\n'
grep '^FIGURE|' "$log" | while IFS='|' read -r _ figure velmo reference goal; do
  ratio=-
  if [ "$reference" != "-" ]; then
    case "$figure" in
      TextConvert*) ratio=$(awk -v a="$velmo" -v b="$reference" 'BEGIN { printf "%.2f", b / a }') ;;
      *) ratio=$(awk -v a="$velmo" -v b="$reference" 'BEGIN { printf "%.2f", a / b }') ;;
    esac
  fi
  printf '| %s | %s | %s | %s | %s |\n' "$figure" "$velmo" "$reference" "$ratio" "$goal"
done
