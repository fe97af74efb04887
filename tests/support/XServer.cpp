// SPDX-License-Identifier: MIT
#include "tests/support/XServer.h"

#include <signal.h>

#include <cstdlib>

namespace {

// One screen larger than any window the tests open; no TCP listener, and
// -displayfd 1 makes Xvfb choose a free number and print it on standard
// output when it is ready for clients. -noreset: an X server resets when
// its last client leaves, and refuses connections meanwhile, so a program
// that only probes the display (connects and goes) would make the next
// client fail; a desktop's server always has clients, so never resets.
const std::vector<std::string> kXvfb = {"Xvfb",         "-displayfd", "1",   "-screen", "0",
                                        "1280x1024x24", "-nolisten",  "tcp", "-noreset"};

}  // namespace

XServer::XServer(std::chrono::milliseconds timeout) : fXvfb(kXvfb) {
  const std::string number = fXvfb.ReadLine(timeout);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
  fDisplay = ":" + number;
  for (const auto& [name, value] :
       {std::pair<const char*, std::string>{"DISPLAY", fDisplay}, {"QT_QPA_PLATFORM", "xcb"}}) {
    const char* saved = getenv(name);
    fSaved[name] = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv(name, value.c_str(), 1);
  }
}

XServer::~XServer() {
  if (!Running()) return;
  for (const auto& [name, value] : fSaved) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  fXvfb.Stop(SIGTERM, std::chrono::seconds(10));
}
