// SPDX-License-Identifier: MIT
// A tiny program for the single launch tests: it starts as an instance of
// a test signature with its own arguments.
//
//   single_launch_probe OUTPUT_DIR EXPECTED ARGS...
//
// The first instance writes OUTPUT_DIR/owner-PID with its own arguments,
// waits (at most ten seconds) until EXPECTED lists have been handed to it,
// and writes each, one argument a line, to OUTPUT_DIR/list-PID-N. A later
// launch exits 0 after its hand-over; a launch that could do neither exits 3.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/launch/SingleLaunch.h"

namespace {

void WriteList(const std::string& path, const std::vector<std::string>& arguments) {
  std::ofstream out(path);
  for (const std::string& argument : arguments) out << argument << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string output = argv[1];
  size_t expected = std::stoul(argv[2]);
  std::vector<std::string> arguments(argv, argv + argc);
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::vector<std::string>> received;
  SingleLaunch launch("application/x-vnd.Velmo-probe");
  auto outcome =
      launch.Start(arguments, [&](std::vector<std::string> list, std::string, SingleLaunch::Answer answer) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          received.push_back(std::move(list));
          arrived.notify_all();
        }
        answer(true);
      });
  if (outcome == SingleLaunch::Outcome::kHandedOver) return 0;
  if (outcome != SingleLaunch::Outcome::kFirstInstance) return 3;
  std::string pid = std::to_string(getpid());
  WriteList(output + "/owner-" + pid, arguments);
  std::unique_lock<std::mutex> lock(mutex);
  arrived.wait_for(lock, std::chrono::seconds(10), [&] { return received.size() >= expected; });
  for (size_t i = 0; i < received.size(); i++)
    WriteList(output + "/list-" + pid + "-" + std::to_string(i), received[i]);
  return 0;
}
