// SPDX-License-Identifier: MIT
// The real velmo executable, started as a person starts it, in the current
// environment: a TempHome for its files and an XServer's DISPLAY. It waits
// for the main window, reads it through XdoTool, and stops the program the
// way the system does (SIGTERM), or kills it if the test ends first.
//
//   RunningVelmo velmo(VELMO_BINARY_DIR "/bin/velmo", {"mailto:sales"});
//   ASSERT_TRUE(velmo.WaitForWindow());
//   EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo.Terminate()));
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

class RunningVelmo {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // The main window's title.
  static constexpr char kTitle[] = "Velmo";

  RunningVelmo(const std::string& executable, const std::vector<std::string>& arguments = {});

  // Waits at most timeout until this process shows its main window.
  ::testing::AssertionResult WaitForWindow(Milliseconds timeout = std::chrono::seconds(60));
  // The main window's id once WaitForWindow succeeded.
  const std::string& Window() const { return fWindow; }
  ChildProcess& Process() { return fProcess; }
  pid_t Pid() const { return fProcess.Pid(); }

  // Writes a PNG of the main window to path with imagemagick's import.
  bool Screenshot(const std::string& path) const;
  // The red, green and blue of the pixel at (x, y) of the client area as
  // the screen shows it now; nothing when it cannot be read.
  std::optional<std::array<int, 3>> PixelAt(int x, int y) const;
  // Asks it to quit as the system does and waits for the exit.
  ChildProcess::Status Terminate(Milliseconds timeout = std::chrono::seconds(30));

 private:
  ChildProcess fProcess;
  std::string fWindow;
};
