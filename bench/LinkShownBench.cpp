// SPDX-License-Identifier: MIT
// A mail link followed while velmo runs, in a private X server: a later
// `velmo mailto:...` hands the link to the running instance and ends. For
// each run, the time from starting the later launch to its exit, and to
// the first and the last drawing by which the running window shows the new
// To, Subject and text (the drawing after which nothing more was drawn for
// a while), checked to have changed the window's pixels. One warm-up run.
//
//   link_shown_bench [RUNS]      (default 30)
// Target: the later launch ends within 20 ms.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/BenchDesktop.h"
#include "bench/Samples.h"
#include "bench/X11Watch.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = X11Watch::Clock;

constexpr auto kQuiet = 300ms;
constexpr auto kBound = 30s;

std::string Link(int run) {
  const std::string n = std::to_string(run);
  return "mailto:run" + n + "@example.org?subject=Run+" + n + "&body=Text+of+run+" + n;
}

struct Figures {
  Samples exit, firstDrawing, lastDrawing;
  int unchanged = 0, failed = 0;
};

void HandOverOnce(X11Watch& watch, unsigned long window, int run, Figures* figures) {
  const std::string before = watch.Pixels(window);
  watch.Forget();
  const Clock::time_point start = Clock::now();
  ChildProcess later({BenchDesktop::Velmo(), Link(run)});
  ChildProcess::Status status;
  Clock::time_point exited;
  std::thread waiter([&] {
    status = later.Wait(kBound);
    exited = Clock::now();
  });
  const X11Watch::Drawing drawing = watch.WaitForDrawing(kQuiet, start + kBound);
  waiter.join();
  if (!figures) return;
  if (!ChildProcess::ExitedCleanly(status) || !drawing.first) {
    figures->failed++;
    return;
  }
  if (watch.Pixels(window) == before) figures->unchanged++;
  figures->exit.AddMilliseconds(exited - start);
  figures->firstDrawing.AddMilliseconds(*drawing.first - start);
  figures->lastDrawing.AddMilliseconds(*drawing.last - start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  BenchDesktop desktop;
  if (!desktop.Ready()) return 1;
  X11Watch& watch = desktop.Watch();
  ChildProcess first({BenchDesktop::Velmo()});
  const X11Watch::Mapped mapped = watch.WaitForMapped("Velmo", Clock::now() + kBound);
  if (!mapped.window) {
    std::fprintf(stderr, "velmo showed no window \"Velmo\"\n");
    return 1;
  }
  watch.WaitForDrawing(kQuiet, Clock::now() + kBound);
  // A window that draws by itself (a blinking caret) would blur the figures.
  watch.Forget();
  const bool idleDrawing = watch.WaitForDrawing(kQuiet, Clock::now() + 2s).first.has_value();

  HandOverOnce(watch, mapped.window, 0, nullptr);
  Figures figures;
  for (int run = 1; run <= runs; run++) HandOverOnce(watch, mapped.window, run, &figures);
  first.Stop(SIGTERM, kBound);

  std::printf("later velmo mailto:, start to exit: %s\n", figures.exit.Summary("ms").c_str());
  std::printf("start to the window's first drawing of the link: %s\n",
              figures.firstDrawing.Summary("ms").c_str());
  std::printf("start to the window's last drawing of the link: %s\n",
              figures.lastDrawing.Summary("ms").c_str());
  std::printf("target: start to exit under 20 ms; median %s\n",
              figures.exit.Median() < 20 ? "meets it" : "MISSES it");
  if (idleDrawing) std::printf("note: the idle window drew by itself, so drawing times may be late\n");
  if (figures.unchanged) std::printf("note: %d runs drew without changing the window\n", figures.unchanged);
  if (figures.failed) std::printf("FAILED: %d runs did not end cleanly or drew nothing\n", figures.failed);
  return figures.failed ? 1 : 0;
}
