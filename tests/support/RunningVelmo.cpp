// SPDX-License-Identifier: MIT
#include "tests/support/RunningVelmo.h"

#include <signal.h>

#include <cstdio>

#include "tests/support/XdoTool.h"

namespace {

// Starts the velmo executable and watches it from outside: its window is found by process id and
// title, its pixels are grabbed with import, and SIGTERM ends it. WaitForWindow has to succeed
// before Screenshot or PixelAt, which name the window by the id stored there.
std::vector<std::string> CommandLine(const std::string& executable,
                                     const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {executable};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

RunningVelmo::RunningVelmo(const std::string& executable, const std::vector<std::string>& arguments)
    : fProcess(CommandLine(executable, arguments)) {}

::testing::AssertionResult RunningVelmo::WaitForWindow(Milliseconds timeout) {
  if (!fProcess.Started()) return ::testing::AssertionFailure() << "velmo could not be started";
  // An empty id means that no window came in time; the failure text then adds the state of the
  // process, asked for without waiting.
  fWindow = XdoTool::WaitForWindow(fProcess.Pid(), kTitle, timeout);
  if (!fWindow.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no window \"" << kTitle << "\" within " << timeout.count()
         << " ms; velmo: " << ChildProcess::Describe(fProcess.Wait(Milliseconds(0)));
}

bool RunningVelmo::Screenshot(const std::string& path) const {
  return ChildProcess::Run({"import", "-window", fWindow, path}, std::chrono::seconds(30)).Succeeded();
}

std::optional<std::array<int, 3>> RunningVelmo::PixelAt(int x, int y) const {
  // Width, height and offset in one word: the pixel at (12, 34) is "1x1+12+34".
  const std::string crop = "1x1+" + std::to_string(x) + "+" + std::to_string(y);
  // imagemagick's text form: "0,0: (R,G,B)  #RRGGBB  srgb(R,G,B)" after a comment line.
  const ChildProcess::Result text = ChildProcess::Run(
      {"import", "-window", fWindow, "-crop", crop, "-depth", "8", "txt:-"}, std::chrono::seconds(30));
  // Searched for instead of expected at the start, because the comment line comes first.
  const size_t values = text.output.find("0,0: (");
  std::array<int, 3> rgb{};
  // The three numbers are 0 to 255 because of -depth 8. The pattern stops before the closing
  // parenthesis, so a fourth value such as alpha does no harm, while fewer than three give
  // nothing.
  if (!text.Succeeded() || values == std::string::npos ||
      std::sscanf(text.output.c_str() + values, "0,0: (%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) != 3)
    return std::nullopt;
  return rgb;
}

ChildProcess::Status RunningVelmo::Terminate(Milliseconds timeout) { return fProcess.Stop(SIGTERM, timeout); }
