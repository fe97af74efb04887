// SPDX-License-Identifier: MIT
// What the drafts cost the display's thread. Four times a second the
// form's thread looks at the three texts' edit counts, which it reads
// without the display; only once the form has been still for a second does
// it read To, Subject and the message text from the widgets (the display's
// thread serves those reads; the file is written on a thread of its own).
// That one read is timed against one key typed into the message (with the
// program's drafts running as they do), for messages of 1 KiB, 100 KiB,
// 1 MiB and 4 MiB (the most the message holds), on the offscreen platform
// with the program's real widgets.
//
//   draft_tick_bench      (Google Benchmark; run by hand)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/Velmo.h"
#include "common/CommandCodes.h"
#include "compose/VelmoWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// A started program whose message holds at least `bytes` bytes of text in
// lines of 72 characters.
struct TypingForm {
  TempHome home;
  Velmo* velmo = nullptr;
  bool ready = false;

  // Filled as a mail link fills it, the quickest way in for a long text.
  explicit TypingForm(int64_t bytes) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    velmo = new Velmo();
    std::string link = "mailto:you@example.org?subject=A%20long%20one&body=";
    for (int64_t line = 0; line * 72 < bytes; line++) link += std::string(71, 'x') + "%0A";
    BMessage argument(MSG_ARGUMENT);
    argument.AddString("Argument", link.c_str());
    velmo->MainWindow()->PostMessage(&argument);
    ready = TD::WaitFor([bytes] { return int64_t(TD::Text("T_msg").size()) >= bytes; }, 60000);
  }
  ~TypingForm() {
    TD::QuitWindow(velmo->MainWindow());
    delete velmo;
  }
};

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("bytes")->Arg(1 << 10)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20);
}

// One key typed at the end of the message, as the display's thread
// handles it.
void BM_OneKeyTyped(benchmark::State& state) {
  TypingForm form(state.range(0));
  if (!form.ready) state.SkipWithError("the form did not come");
  for (auto _ : state) TD::Type("T_msg", "y", false);
}
BENCHMARK(BM_OneKeyTyped)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The reads after a pause: the three texts from their widgets.
void BM_DraftReadAfterAPause(benchmark::State& state) {
  TypingForm form(state.range(0));
  if (!form.ready) state.SkipWithError("the form did not come");
  for (auto _ : state) {
    benchmark::DoNotOptimize(TD::Text("T_to"));
    benchmark::DoNotOptimize(TD::Text("T_subject"));
    benchmark::DoNotOptimize(TD::Text("T_msg"));
  }
}
BENCHMARK(BM_DraftReadAfterAPause)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
