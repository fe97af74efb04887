// SPDX-License-Identifier: MIT
// Start-up of the real velmo against a bare Qt 6 program with the same
// widgets (bare_qt_window), in a private X server: for each start, the time
// from starting the program to its window "Velmo" being mapped, the time
// until its first drawing is done (no drawing for a while after it), and
// its peak resident memory (VmHWM) then, just before it is asked to quit.
// The two programs start in turns; one start of each is a warm-up. With
// DRAFTS, a third takes its turn: velmo with that many drafts on disk
// (the newest restored into its form), against velmo without. With
// $OTHER_VELMO, another build's velmo takes its turn as well, against
// this one: on a machine whose speed drifts, starts made in turns compare
// two builds better than two runs one after the other. With SERVERS, one
// more: velmo with a settings file of that many servers, against velmo
// without; its added peak memory is set against the file's size.
//
//   [OTHER_VELMO=…/bin/velmo] startup_bench [RUNS] [DRAFTS] [SERVERS]   (default 15, none, none)
// Target: velmo's median time to map within 1.5 times the bare program's.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchDesktop.h"
#include "bench/Samples.h"
#include "bench/X11Watch.h"
#include "common/CommandCodes.h"
#include "common/ServerList.h"
#include "compose/DraftStore.h"
#include "platform/storage/AtomicWrite.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = X11Watch::Clock;

// Drawing ends once nothing has been drawn for this long.
constexpr auto kQuiet = 300ms;
constexpr auto kBound = 30s;

struct Program {
  const char* name;
  const char* path;
  Samples mapped, drawn, peakMemory;
  std::string stateHome = {};   // XDG_STATE_HOME; empty: the home's own
  std::string configHome = {};  // XDG_CONFIG_HOME; empty: the home's own
};

// Sets `name` to `value`, or unsets it for an empty value.
void SetOrUnset(const char* name, const std::string& value) {
  if (value.empty()) unsetenv(name);
  else setenv(name, value.c_str(), 1);
}

// Writes a settings file of `count` servers into `configHome`, as the
// configuration window would have saved it; its size in bytes, or 0 when
// it is not written.
size_t MakeServers(const std::string& configHome, int count) {
  BMessage settings(MSG_SETTINGS);
  ServerList servers(&settings);
  for (int i = 0; i < count; i++) {
    ServerEntry entry;
    entry.nick << "Srv " << int32(i);
    entry.host << "mx" << int32(i) << ".example";
    entry.port = 587;
    servers.AddServer(entry);
  }
  const std::string bytes = settings.Flatten();
  std::filesystem::create_directories(configHome);
  const std::string file = configHome + "/Velmo.cf";
  return write_file_atomically(file.c_str(), bytes.data(), bytes.size()) == B_OK ? bytes.size() : 0;
}

// Makes `count` drafts of a few lines each in the drafts folder below
// `stateHome`, of times one second apart, as an earlier version left them:
// one kept by the store, the others copies of its file under new ids
// (written without a flush to the disk each, which would take minutes).
// False when one is not written.
bool MakeDrafts(const std::string& stateHome, int count) {
  setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  const DraftStore store;
  Draft draft;
  draft.id = DraftStore::NewId();
  draft.to = "someone@example.org";
  draft.subject = "A draft";
  draft.text = "A message that was never sent,\nof a few lines.\n";
  const bool kept = store.Keep(draft) == B_OK;
  unsetenv("XDG_STATE_HOME");
  if (!kept) return false;
  const std::string first = store.Folder() + "/" + draft.id.String() + ".draft";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (int i = 1; i < count && !error; i++) {
    const std::filesystem::path file = store.Folder() + "/" + DraftStore::NewId().String() + ".draft";
    std::filesystem::copy_file(first, file, error);
    if (!error) std::filesystem::last_write_time(file, now - std::chrono::seconds(i), error);
  }
  return !error;
}

// VmHWM of /proc/PID/status in MiB, or -1.
double PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return -1;
}

// One start: false when the window did not come.
bool StartOnce(X11Watch& watch, Program& program, bool keep) {
  watch.Forget();
  SetOrUnset("XDG_STATE_HOME", program.stateHome);
  SetOrUnset("XDG_CONFIG_HOME", program.configHome);
  const Clock::time_point start = Clock::now();
  ChildProcess child({program.path == nullptr ? BenchDesktop::Velmo() : program.path});
  const X11Watch::Mapped mapped = watch.WaitForMapped("Velmo", start + kBound);
  if (!mapped.window) return false;
  const X11Watch::Drawing drawing = watch.WaitForDrawing(kQuiet, Clock::now() + kBound);
  const double peak = PeakMemory(child.Pid());
  child.Stop(SIGTERM, kBound);
  if (keep) {
    program.mapped.AddMilliseconds(mapped.when - start);
    program.drawn.AddMilliseconds(drawing.last.value_or(mapped.when) - start);
    program.peakMemory.Add(peak);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  const int drafts = argc > 2 ? std::atoi(argv[2]) : 0;
  const int servers = argc > 3 ? std::atoi(argv[3]) : 0;
  BenchDesktop desktop;
  if (!desktop.Ready()) return 1;
  X11Watch& watch = desktop.Watch();
  std::vector<Program> programs = {{"velmo", nullptr, {}, {}, {}}, {"bare Qt", BARE_QT_WINDOW, {}, {}, {}}};
  const char* other = std::getenv("OTHER_VELMO");
  const bool compared = other && *other;
  if (compared) programs.push_back({"other velmo", other, {}, {}, {}});
  const size_t drafted = programs.size();
  if (drafts > 0) {
    programs.push_back(
        {"velmo with drafts", nullptr, {}, {}, {}, std::string(getenv("HOME")) + "/drafts-state"});
    if (!MakeDrafts(programs.back().stateHome, drafts)) {
      std::fprintf(stderr, "the drafts could not be written\n");
      return 1;
    }
  }
  size_t serversBytes = 0;
  if (servers > 0) {
    const std::string configHome = std::string(getenv("HOME")) + "/servers-config";
    programs.push_back({"velmo with servers", nullptr, {}, {}, {}, {}, configHome});
    serversBytes = MakeServers(configHome, servers);
    if (serversBytes == 0) {
      std::fprintf(stderr, "the settings file could not be written\n");
      return 1;
    }
  }
  for (int run = 0; run <= runs; run++)
    for (Program& program : programs)
      if (!StartOnce(watch, program, run > 0)) {
        std::fprintf(stderr, "%s showed no window \"Velmo\"\n", program.name);
        return 1;
      }
  for (const Program& program : programs) {
    std::printf("%-8s start to window mapped: %s\n", program.name, program.mapped.Summary("ms").c_str());
    std::printf("%-8s start to first drawing done: %s\n", program.name, program.drawn.Summary("ms").c_str());
    std::printf("%-8s peak memory (VmHWM): %s\n", program.name, program.peakMemory.Summary("MiB").c_str());
  }
  const double ratio = programs[0].mapped.Median() / programs[1].mapped.Median();
  std::printf("velmo / bare Qt, median time to map: %.2f (target at most 1.50)\n", ratio);
  std::printf("velmo / bare Qt, median peak memory: %.2f\n",
              programs[0].peakMemory.Median() / programs[1].peakMemory.Median());
  std::printf("FIGURE|start to window mapped, no people (ms)|%.1f|%.1f|1.05x\n", programs[0].mapped.Median(),
              programs[1].mapped.Median());
  if (compared) {
    std::printf("other velmo / velmo, median time to map: %.2f, to first drawing done: %.2f\n",
                programs[2].mapped.Median() / programs[0].mapped.Median(),
                programs[2].drawn.Median() / programs[0].drawn.Median());
    std::printf("FIGURE|OTHER_VELMO: start to window mapped, no people (ms)|%.1f|%.1f|1.05x\n",
                programs[2].mapped.Median(), programs[1].mapped.Median());
  }
  if (drafts > 0)
    std::printf("velmo with %d drafts / velmo, median time to map: %.2f, to first drawing done: %.2f\n",
                drafts, programs[drafted].mapped.Median() / programs[0].mapped.Median(),
                programs[drafted].drawn.Median() / programs[0].drawn.Median());
  if (drafts > 0)
    std::printf("FIGURE|start to window mapped, %d drafts (ms)|%.1f|%.1f|+10 ms\n", drafts,
                programs[drafted].mapped.Median(), programs[0].mapped.Median());
  if (servers > 0) {
    const Program& served = programs.back();
    const double added = served.peakMemory.Median() - programs[0].peakMemory.Median();
    const double file = double(serversBytes) / (1024 * 1024);
    std::printf(
        "velmo with %d servers: %.1f ms more to map, %.1f MiB more peak memory for a file of %.1f MiB (%.1f "
        "times)\n",
        servers, served.mapped.Median() - programs[0].mapped.Median(), added, file, added / file);
    std::printf("FIGURE|start to window mapped, %d servers (ms)|%.1f|%.1f|+20 ms\n", servers,
                served.mapped.Median(), programs[0].mapped.Median());
    std::printf("FIGURE|peak memory added by %d servers over the file's size (MiB)|%.1f|%.1f|3x\n", servers,
                added, file);
  }
  return 0;
}
