// SPDX-License-Identifier: MIT
// The second launch's hand-over while a first instance listens: the client
// side in-process (connect, send, acknowledgement), a whole second
// SingleLaunch::Start (lock file, connect, hand-over), and a whole second
// process (single_launch_probe: start, hand-over, exit). Target: under 20 ms.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/launch/SingleLaunch.h"
#include "tests/support/TempHome.h"

extern char** environ;

namespace {

constexpr const char* kSignature = "application/x-vnd.Velmo-bench";
const std::vector<std::string> kArguments = {"velmo",
                                             "mailto:someone@example.com?subject=Hello&body=Hi+there"};

// A temporary home with a first instance listening in it.
struct Listening {
  TempHome home;
  std::atomic<int> received{0};
  SingleLaunch first{kSignature};
  Listening() {
    first.Start({"velmo"}, [this](std::vector<std::string>, std::string, SingleLaunch::Answer answer) {
      received++;
      answer(true);
    });
  }
};

void BM_HandOverClient(benchmark::State& state) {
  Listening listening;
  for (auto _ : state) {
    if (SingleLaunch::HandOver(listening.first.SocketPath(), kArguments, 5000) != B_OK)
      state.SkipWithError("hand-over failed");
  }
}
BENCHMARK(BM_HandOverClient)->Unit(benchmark::kMicrosecond);

void BM_SecondStart(benchmark::State& state) {
  Listening listening;
  for (auto _ : state) {
    SingleLaunch second(kSignature);
    if (second.Start(kArguments, nullptr) != SingleLaunch::Outcome::kHandedOver)
      state.SkipWithError("second start did not hand over");
  }
}
BENCHMARK(BM_SecondStart)->Unit(benchmark::kMicrosecond);

#ifdef SINGLE_LAUNCH_PROBE
// The probe runs with the test signature "application/x-vnd.Velmo-probe".
void BM_SecondLaunchProcess(benchmark::State& state) {
  TempHome home;
  SingleLaunch first("application/x-vnd.Velmo-probe");
  first.Start({"velmo"},
              [](std::vector<std::string>, std::string, SingleLaunch::Answer answer) { answer(true); });
  std::vector<std::string> arguments = {SINGLE_LAUNCH_PROBE, home.Home(), "0", kArguments[1]};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("second process failed");
  }
}
BENCHMARK(BM_SecondLaunchProcess)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
