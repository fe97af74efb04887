// SPDX-License-Identifier: MIT
// A mail link followed while velmo runs, as a process: a later
// `velmo mailto:...` from its start to its exit, against the least a
// process can do to reach the running one (socket_writer: connect to the
// same socket, write 100 bytes, exit). The first velmo runs on Qt's
// offscreen platform in a temporary home; the two later programs start in
// turns, one warm-up each.
//
//   launch_bench [RUNS]      (default 100)
// Goal: the later velmo's median at most 5 ms.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/Samples.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts argv and waits for its end; the time it took, or a negative
// duration when it did not exit 0.
Clock::duration TimeRun(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  int status = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid)
    return Clock::duration(-1);
  const Clock::duration took = Clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : Clock::duration(-1);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  const char* chosen = std::getenv("VELMO");
  const std::string velmo = chosen && *chosen ? chosen : VELMO_EXECUTABLE;
  TempHome home;
  mkdir(home.RuntimeDir().c_str(), 0700);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string socket = home.RuntimeDir() + "/application_x-vnd.Velmo.socket";
  ChildProcess first({velmo});
  struct stat info;
  for (int i = 0; i < 3000 && stat(socket.c_str(), &info) != 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (stat(socket.c_str(), &info) != 0) {
    std::fprintf(stderr, "velmo made no socket at %s\n", socket.c_str());
    return 1;
  }
  Samples later, writer;
  for (int run = 0; run <= runs; run++) {
    const Clock::duration a =
        TimeRun({velmo, "mailto:run" + std::to_string(run) + "@example.org?subject=Run"});
    const Clock::duration b = TimeRun({SOCKET_WRITER, socket});
    if (a.count() < 0 || b.count() < 0) {
      std::fprintf(stderr, "run %d: %s failed\n", run, a.count() < 0 ? "velmo" : "socket_writer");
      return 1;
    }
    if (run == 0) continue;
    later.AddMilliseconds(a);
    writer.AddMilliseconds(b);
  }
  std::printf("later velmo mailto:, start to exit: %s\n", later.Summary("ms").c_str());
  std::printf("socket_writer, start to exit: %s\n", writer.Summary("ms").c_str());
  std::printf("FIGURE|hand-over, later velmo mailto: start to exit (ms)|%.2f|%.2f|5 ms\n", later.Median(),
              writer.Median());
  return 0;
}
