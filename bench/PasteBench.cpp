// SPDX-License-Identifier: MIT
// A paste into the message text of the real window, on Qt's offscreen
// platform: the text is put on the clipboard and Ctrl+V pressed in
// "T_msg" as a user does, and the time runs until the window has drawn
// itself again with what the paste left (landed whole, or refused with
// the text as it was). Printed beside it: the growth of the process's
// peak resident memory over the paste, and what the message then holds.
// Texts are lines of 72 characters; each size runs in a process of its
// own, so that one size's peak does not hide the next one's.
//
//   paste_bench [MB...]      (default 1 10 100; MB are 10^6 bytes)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Velmo.h"
#include "common/CommandCodes.h"
#include "compose/VelmoWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;
using Clock = std::chrono::steady_clock;

std::string LinesOf(size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + 72 <= bytes) text += std::string(71, char('a' + text.size() / 72 % 26)) + '\n';
  text.append(bytes - text.size(), 'z');
  return text;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Starts the program in a temporary home, pastes `bytes` into its message
// and prints the figures; false when the window did not come.
bool PasteOnce(size_t bytes) {
  TempHome home;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto* velmo = new Velmo();
  const bool shown = TD::WaitFor([] { return TD::IsShown("Velmo"); }, 30000);
  const std::string text = LinesOf(bytes);
  const std::string picture = home.Home() + "/window.png";
  TD::ProcessEvents();
  const long peakBefore = PeakKiB();
  const Clock::time_point start = Clock::now();
  const bool pasted = shown && TD::Paste("T_msg", text) && TD::Grab("Velmo", picture.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long peakAfter = PeakKiB();
  const size_t held = TD::Text("T_msg").size();
  std::printf("%6.1f MB  paste to drawn %8.3f s  peak memory +%7.1f MiB  message holds %zu bytes (%s)\n",
              double(bytes) / 1e6, seconds, double(peakAfter - peakBefore) / 1024, held,
              held == bytes ? "landed whole"
              : held == 0   ? "refused"
                            : "CUT");
  std::fflush(stdout);
  TD::QuitWindow(velmo->MainWindow());
  delete velmo;
  return pasted;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 10, 100};
  int failures = 0;
  for (double megabytes : sizes) {
    // A process of its own for each size: the Qt application is made in
    // the child only.
    const pid_t child = fork();
    if (child == 0) _exit(PasteOnce(size_t(megabytes * 1e6)) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%.1f MB: the paste did not run\n", megabytes);
      failures++;
    }
  }
  return failures == 0 ? 0 : 1;
}
