// SPDX-License-Identifier: MIT
// The People folder as a user meets it, with the real velmo in a private X
// server: for People folders of several sizes (person files with real
// extended attributes, nicknames of every initial), started in turns,
//  - the time from starting velmo to its window "Velmo" being mapped;
//  - its resident memory (VmRSS) once it has gone idle (no processor time
//    used for a while, so the folder has been read and the menu built);
//  - the first opening of the recipient menu: a real click (XTEST) on the
//    "Send To" button until the menu's pop-up window is mapped (not for
//    an empty folder, whose empty menu does not pop up);
//  - its peak resident memory (VmHWM) from the start until the menu has
//    been open once (for an empty folder: until idle).
// One start of each size is a warm-up; the files are in the page cache.
//
//   people_menu_bench [RUNS] [COUNT...]     (default 7 runs; 0 10000 100000)
// Goals: 10,000 people add at most 5 ms to the time to map, 100,000 at
// most 20 ms; the first opening at most 50 ms (10,000) and 200 ms
// (100,000); 100,000 people at most 40 MiB above an empty folder.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchDesktop.h"
#include "bench/Samples.h"
#include "bench/X11Watch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PersonFiles.h"

namespace {

using namespace std::chrono_literals;
using Clock = X11Watch::Clock;

constexpr auto kBound = 60s;
constexpr auto kIdle = 400ms;
// Where the "Send To" button lies in the window: below the menu bar, at
// the form's left (the default frame, no window manager).
constexpr int kButtonX = 20, kButtonY = 52;

const char* const kFirstNames[] = {"Ann", "Bob", "Cleo", "Dan", "Eve",   "Finn", "Gus",  "Hana",  "Ida",
                                   "Jon", "Kim", "Lea",  "Max", "Nina",  "Otto", "Pia",  "Quinn", "Rosa",
                                   "Sam", "Tom", "Uma",  "Vic", "Wanda", "Xena", "Yves", "Zoe"};

struct Folder {
  size_t count;
  std::string home;
  Samples mapped, opened, memory, peak;
};

// A home whose People folder holds `count` person files.
std::string MakeHome(const std::string& base, size_t count) {
  const std::string home = base + "/people-" + std::to_string(count);
  const std::string people = home + "/people";
  std::filesystem::create_directories(people);
  for (size_t i = 0; i < count; i++) {
    const std::string n = std::to_string(i);
    const std::string nick = std::string(kFirstNames[i % 26]) + " " + n;
    MakeTypedFile(people, nick, kPersonType, nick, "person" + n + "@example.org");
  }
  return home;
}

// The processor time the process has used, in clock ticks, or -1.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; i++) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) {
      stime = std::atol(field.c_str());
      return utime + stime;
    }
  }
  return -1;
}

// Waits until the process has used no processor time for kIdle.
bool WaitUntilIdle(pid_t pid, Clock::time_point deadline) {
  long last = CpuTicks(pid);
  Clock::time_point since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    const long now = CpuTicks(pid);
    if (now < 0) return false;
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= kIdle) {
      return true;
    }
  }
  return false;
}

// The memory figure `field` ("VmRSS:", "VmHWM:") of the process in MiB, or -1.
double ResidentMemory(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
  return -1;
}

bool Failed(const Folder& folder, const char* what) {
  std::fprintf(stderr, "velmo with %zu people: %s\n", folder.count, what);
  return false;
}

bool StartOnce(X11Watch& watch, Folder& folder, bool keep) {
  watch.Forget();
  const Clock::time_point start = Clock::now();
  ChildProcess velmo({BenchDesktop::Velmo()}, {"HOME=" + folder.home});
  const X11Watch::Mapped mapped = watch.WaitForMapped("Velmo", start + kBound);
  if (!mapped.window) return Failed(folder, "no window");
  if (!WaitUntilIdle(velmo.Pid(), Clock::now() + kBound)) return Failed(folder, "never idle");
  const double memory = ResidentMemory(velmo.Pid(), "VmRSS:");
  if (keep) {
    folder.mapped.AddMilliseconds(mapped.when - start);
    folder.memory.Add(memory);
  }
  // An empty menu has no pop-up to wait for.
  if (folder.count == 0) {
    if (keep) folder.peak.Add(ResidentMemory(velmo.Pid(), "VmHWM:"));
    return true;
  }
  watch.Forget();
  const Clock::time_point click = Clock::now();
  if (!watch.Click(mapped.window, kButtonX, kButtonY)) return Failed(folder, "no XTEST extension");
  const X11Watch::Mapped popup = watch.WaitForPopup(click + kBound);
  const double peak = ResidentMemory(velmo.Pid(), "VmHWM:");
  velmo.Stop(SIGTERM, kBound);
  if (!popup.window) return Failed(folder, "no menu came");
  if (keep) {
    folder.opened.AddMilliseconds(popup.when - click);
    folder.peak.Add(peak);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  std::vector<size_t> counts;
  for (int i = 2; i < argc; i++) counts.push_back(size_t(std::atol(argv[i])));
  if (counts.empty()) counts = {0, 10000, 100000};
  BenchDesktop desktop;
  if (!desktop.Ready()) return 1;
  const std::string base = std::getenv("HOME");
  std::vector<Folder> folders;
  for (size_t count : counts) folders.push_back({count, MakeHome(base, count), {}, {}, {}, {}});
  for (int run = 0; run <= runs; run++)
    for (Folder& folder : folders)
      if (!StartOnce(desktop.Watch(), folder, run > 0)) return 1;
  const Folder& empty = folders.front();
  for (const Folder& folder : folders) {
    std::printf("people %zu: start to window mapped: %s\n", folder.count,
                folder.mapped.Summary("ms").c_str());
    if (folder.count > 0)
      std::printf("people %zu: first opening of the menu: %s\n", folder.count,
                  folder.opened.Summary("ms").c_str());
    std::printf("people %zu: resident memory when idle: %s\n", folder.count,
                folder.memory.Summary("MiB").c_str());
    std::printf("people %zu: peak resident memory: %s\n", folder.count, folder.peak.Summary("MiB").c_str());
    if (&folder == &empty) continue;
    std::printf("people %zu over %zu: time to map %+.1f ms, memory %+.1f MiB, peak %+.1f MiB\n", folder.count,
                empty.count, folder.mapped.Median() - empty.mapped.Median(),
                folder.memory.Median() - empty.memory.Median(), folder.peak.Median() - empty.peak.Median());
  }
  // For scripts/bench.sh: figure, velmo, reference (none), goal.
  for (const Folder& folder : folders) {
    if (&folder == &empty) continue;
    const bool large = folder.count > 10000;
    std::printf("FIGURE|start to window mapped, %zu people, over none (ms)|%+.1f|-|%s\n", folder.count,
                folder.mapped.Median() - empty.mapped.Median(), large ? "20" : "5");
    std::printf("FIGURE|first opening of the recipient menu, %zu people (ms)|%.1f|-|%s\n", folder.count,
                folder.opened.Median(), large ? "200" : "50");
    std::printf("FIGURE|memory, %zu people, over none (MiB)|%+.1f|-|%s\n", folder.count,
                folder.memory.Median() - empty.memory.Median(), large ? "40" : "-");
    std::printf("FIGURE|peak memory to the first opening, %zu people, over none (MiB)|%+.1f|-|%s\n",
                folder.count, folder.peak.Median() - empty.peak.Median(), large ? "40" : "-");
  }
  return 0;
}
