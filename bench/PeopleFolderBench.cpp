// SPDX-License-Identifier: MIT
// The start-up cost of a large People folder: the scan alone
// (PeopleFolder::Read), the whole start of the program until its form is
// on the screen (Velmo made: settings, main window, compose view with both
// menus, Qt's widgets built on the offscreen platform), and that start with
// the first opening of the recipient menu, each for an empty folder and
// for 10,000 person files, and for 10,000 vCard files of one card each (a
// folder that a contacts sync keeps).
// Target: the 10,000 files add less than 150 ms to the start.
//
// The files are written once per run, so the figures are for a warm page
// cache; a cold first start after boot also waits for the disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Velmo.h"
#include "compose/PeopleFolder.h"
#include "compose/VelmoWindow.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// A temporary home whose People folder holds `count` person files, or as
// many card files when `cards` is not 0.
struct PeopleHome {
  TempHome home;
  PeopleHome(int64_t count, int64_t cards) {
    const std::string people = home.Home() + "/people";
    std::filesystem::create_directories(people);
    for (int64_t i = 0; i < count; i++) {
      const std::string n = std::to_string(i);
      if (cards) {
        std::ofstream(people + "/person-" + n + ".vcf", std::ios::binary)
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" << n << "\r\nN:" << n << ";Person;;;\r\nFN:Person " << n
            << "\r\nEMAIL;TYPE=INTERNET:person" << n << "@example.org\r\nEND:VCARD\r\n";
      } else {
        MakeTypedFile(people, "Person " + n, kPersonType, "Person " + n, "person" + n + "@example.org");
      }
    }
  }
};

// Person files: 0 and 10,000; card files: 10,000.
void Folders(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"people", "cards"})->Args({0, 0})->Args({10000, 0})->Args({10000, 1});
}

void BM_PeopleFolderRead(benchmark::State& state) {
  PeopleHome home(state.range(0), state.range(1));
  for (auto _ : state) {
    const auto people = PeopleFolder::Read();
    if (int64_t(people.size()) != state.range(0)) state.SkipWithError("wrong number of people");
  }
}
BENCHMARK(BM_PeopleFolderRead)->Apply(Folders)->Unit(benchmark::kMillisecond);

// Times `new Velmo` until `ready` holds on the screen, for a People folder
// of state.range(0) files; the program's end is not timed.
template <typename Ready>
void TimeStart(benchmark::State& state, Ready ready) {
  PeopleHome home(state.range(0), state.range(1));
  const size_t people = size_t(state.range(0));
  for (auto _ : state) {
    Velmo* velmo = new Velmo();
    const bool shown = TD::WaitFor([&] { return ready(people); }, 60000);
    state.PauseTiming();
    // The program never ran its loop: its window is quit by hand, as the
    // application's quit would, before the object goes.
    TD::QuitWindow(velmo->MainWindow());
    delete velmo;
    // The next start must not find this one's widgets.
    BRect frame;
    if (!TD::WaitFor([&frame] { return !TD::WidgetFrame("M_To", &frame); }, 10000)) {
      state.SkipWithError("the ended program's window stays on the screen");
      break;
    }
    if (!shown) {
      state.SkipWithError("the program did not get there");
      break;
    }
    state.ResumeTiming();
  }
}

// The start itself: until the compose form stands on the screen with its
// recipient menu (whose items are built when the menu is first opened).
void BM_StartUntilTheFormIsShown(benchmark::State& state) {
  TimeStart(state, [](size_t) { return TD::Text("M_To") == "Send To"; });
}
BENCHMARK(BM_StartUntilTheFormIsShown)->Apply(Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start and the first opening of the recipient menu with every person.
void BM_StartUntilTheRecipientMenuIsShown(benchmark::State& state) {
  TimeStart(state, [](size_t people) {
    return TD::Text("M_To") == "Send To" && TD::MenuLabels("M_To", {}).size() == people;
  });
}
BENCHMARK(BM_StartUntilTheRecipientMenuIsShown)->Apply(Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
