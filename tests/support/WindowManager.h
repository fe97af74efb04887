// SPDX-License-Identifier: MIT
// A window manager for the X server that DISPLAY names: Debian's openbox,
// without a session manager, so that windows can be minimised, raised and
// activated as on a desktop (a bare Xvfb has nobody to do it). It is
// ready once it has claimed the screen (_NET_SUPPORTING_WM_CHECK on the
// root window), and stopped when the object goes.
//
//   XServer x;
//   WindowManager wm;
//   ASSERT_TRUE(wm.Running());
#pragma once

#include <chrono>

#include "tests/support/ChildProcess.h"

class WindowManager {
 public:
  // Waits at most timeout for openbox to manage the screen.
  explicit WindowManager(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() const { return fRunning; }

 private:
  ChildProcess fOpenbox;
  bool fRunning = false;
};
