// SPDX-License-Identifier: MIT
#include "tests/support/WindowManager.h"

#include <signal.h>

#include "tests/support/Eventually.h"

namespace {

// Whether a window manager has claimed the screen, as EWMH has it say.
bool Managed() {
  const ChildProcess::Result root =
      ChildProcess::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, std::chrono::seconds(10));
  return root.Succeeded() && root.output.find("window id #") != std::string::npos;
}

}  // namespace

WindowManager::WindowManager(std::chrono::milliseconds timeout) : fOpenbox({"openbox", "--sm-disable"}) {
  fRunning = fOpenbox.Started() && Eventually(Managed, timeout);
}

WindowManager::~WindowManager() { fOpenbox.Stop(SIGTERM, std::chrono::seconds(10)); }
