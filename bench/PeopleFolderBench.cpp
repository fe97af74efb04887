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
// And the memory the People folder's bound leaves a hostile folder: eight
// card files at the size bound, each one card of about 600,000 short
// addresses, against an empty folder; the peak resident memory (VmHWM,
// reset before each start) above the resident memory before the start,
// from `new Velmo` until the menu is filled and the status bar says how
// many people were left out, and for the folder's read alone.
// Target: the hostile folder's start, with the opening, peaks at most
// 80 MiB above the resident memory before it.
//
// And a card saved while Velmo runs, from its write until the recipient
// menu shows it (the folder's monitor waits for the burst to settle, then
// the folder is read again), for an empty folder and 10,000 person files.
// Target: within a second.
//
// The files are written once per run, so the figures are for a warm page
// cache; a cold first start after boot also waits for the disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Velmo.h"
#include "compose/PeopleFolder.h"
#include "compose/RecipientMenu.h"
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

// Ends a program made by `new Velmo` that never ran its loop: its window
// is quit by hand, as the application's quit would, before the object
// goes. False when the window stays on the screen, where the next start
// would find its widgets.
bool EndStart(Velmo* velmo) {
  TD::QuitWindow(velmo->MainWindow());
  delete velmo;
  BRect frame;
  return TD::WaitFor([&frame] { return !TD::WidgetFrame("M_To", &frame); }, 10000);
}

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
    if (!EndStart(velmo)) {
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

// The start and the first opening of the recipient menu with every person:
// past 2,000 people its items are the initials, here the files' "P".
void BM_StartUntilTheRecipientMenuIsShown(benchmark::State& state) {
  TimeStart(state, [](size_t people) {
    const std::vector<std::string> shown =
        people > 0 ? std::vector<std::string>{"P"} : std::vector<std::string>{};
    return TD::Text("M_To") == "Send To" && TD::MenuLabels("M_To", {}) == shown;
  });
}
BENCHMARK(BM_StartUntilTheRecipientMenuIsShown)->Apply(Folders)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether the recipient menu, opened, holds an item labelled `label`.
bool MenuHolds(const std::string& label) {
  const std::vector<std::string> shown = TD::MenuLabels("M_To", {});
  return std::find(shown.begin(), shown.end(), label) != shown.end();
}

void BM_CardAddedUntilTheMenuShowsIt(benchmark::State& state) {
  PeopleHome home(state.range(0), 0);
  const std::string card = home.home.Home() + "/people/zed.vcf";
  // Past 2,000 people the new one is under its initial.
  const std::string label = state.range(0) > 2000 ? "Z" : "Zed";
  Velmo* velmo = new Velmo();
  if (!TD::WaitFor([&] { return TD::Text("M_To") == "Send To" && !MenuHolds(RecipientMenu::kReadingLabel); },
                   60000))
    state.SkipWithError("the folder was not read");
  for (auto _ : state) {
    std::ofstream(card, std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zed\r\nEMAIL:zed@example.org\r\n"
           "END:VCARD\r\n";
    const bool shown = TD::WaitFor([&] { return MenuHolds(label); }, 10000);
    state.PauseTiming();
    std::filesystem::remove(card);
    if (!shown || !TD::WaitFor([&] { return !MenuHolds(label); }, 10000)) {
      state.SkipWithError("the menu did not follow the folder");
      break;
    }
    state.ResumeTiming();
  }
  if (!EndStart(velmo)) state.SkipWithError("the ended program's window stays on the screen");
}
BENCHMARK(BM_CardAddedUntilTheMenuShowsIt)
    ->ArgNames({"people", "cards"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A card file at the size bound: one card of as many addresses as fit,
// each of a few letters ("EMAIL:3f2a@x").
std::string HostileCard() {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Many\r\n";
  constexpr char kEnd[] = "END:VCARD\r\n";
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (size_t n = 0;; n++) {
    std::string line = "EMAIL:";
    for (size_t rest = n; line.size() == 6 || rest > 0; rest /= 36) line += kDigits[rest % 36];
    line += "@x\r\n";
    if (card.size() + line.size() + sizeof(kEnd) - 1 > PeopleFolder::kMaxCardFileBytes) break;
    card += line;
  }
  return card + kEnd;
}

// A temporary home whose People folder holds `cards` hostile card files.
struct HostileHome {
  static constexpr int64_t kCards = 8;
  TempHome home;
  explicit HostileHome(int64_t cards) {
    const std::string people = home.Home() + "/people";
    std::filesystem::create_directories(people);
    const std::string card = HostileCard();
    for (int64_t i = 0; i < cards; i++)
      std::ofstream(people + "/export-" + std::to_string(i) + ".vcf", std::ios::binary) << card;
  }
};

// This process's memory figure `field` ("VmRSS:", "VmHWM:") in MiB, or -1.
double OwnMemory(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
  return -1;
}

// Memory in MiB from a moment on: how far the resident memory has peaked
// above where it stood then.
class PeakSince {
 public:
  PeakSince() {
    std::ofstream("/proc/self/clear_refs") << "5";  // VmHWM back to VmRSS
    fBefore = OwnMemory("VmRSS:");
  }
  double Now() const { return OwnMemory("VmHWM:") - fBefore; }

 private:
  double fBefore;
};

void HostileFolders(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"cards"})->Arg(0)->Arg(HostileHome::kCards);
}

// The folder's read alone.
void BM_HostileFolderReadMemory(benchmark::State& state) {
  HostileHome home(state.range(0));
  double peak = 0;
  size_t leftOut = 0;
  for (auto _ : state) {
    const PeakSince since;
    PeopleFolder::Read(PeopleFolder::kDefaultPath, PeopleFolder::DefaultReaders(), nullptr, &leftOut);
    peak = std::max(peak, since.Now());
  }
  state.counters["peak_MiB"] = peak;
  state.counters["left_out"] = double(leftOut);
}
BENCHMARK(BM_HostileFolderReadMemory)->Apply(HostileFolders)->Unit(benchmark::kMillisecond);

// The whole start until the people are in the menu and, when some were
// left out, the status bar says so ("peak_MiB"); then the first opening of
// the submenu "M" (the cards' "Many") and of its first range, which makes
// their items on the screen ("opened_MiB").
void BM_HostileFolderStartMemory(benchmark::State& state) {
  HostileHome home(state.range(0));
  const bool leftOut = state.range(0) > 0;
  const std::vector<std::string> labels =
      leftOut ? std::vector<std::string>{"M"} : std::vector<std::string>{};
  double peak = 0, opened = 0;
  for (auto _ : state) {
    const PeakSince since;
    Velmo* velmo = new Velmo();
    const bool filled = TD::WaitFor(
        [&] {
          StatusBarReading status;
          return TD::ReadStatusBar("SB_status_sent", &status) && status.text.empty() != leftOut &&
                 TD::MenuLabels("M_To", {}) == labels && TD::Text("M_To") == "Send To";
        },
        120000);
    peak = std::max(peak, since.Now());
    if (leftOut) TD::MenuLabels("M_To", {"M", "Many \u2013 Many"});
    opened = std::max(opened, since.Now());
    if (!EndStart(velmo) || !filled) {
      state.SkipWithError(filled ? "the ended program's window stays on the screen"
                                 : "the menu was never filled");
      break;
    }
  }
  state.counters["peak_MiB"] = peak;
  state.counters["opened_MiB"] = opened;
}
BENCHMARK(BM_HostileFolderStartMemory)->Apply(HostileFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
