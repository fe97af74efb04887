// SPDX-License-Identifier: MIT
// A private X server for one test or benchmark: Debian's Xvfb on a free
// display number (Xvfb picks it and reports it once it accepts clients).
// While the object lives, DISPLAY names it and QT_QPA_PLATFORM is "xcb", so
// every program the caller starts draws there (even where the tests' own
// environment picks Qt's offscreen platform); the server is stopped and
// both variables restored at the end.
//
//   XServer x;
//   ASSERT_TRUE(x.Running());
//   ... start programs; they find the server through DISPLAY ...
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"

class XServer {
 public:
  // Waits at most timeout for the server to accept clients.
  explicit XServer(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return !fDisplay.empty(); }
  // ":N", or empty when the server did not start.
  const std::string& Display() const { return fDisplay; }

 private:
  ChildProcess fXvfb;
  std::string fDisplay;
  std::map<std::string, std::optional<std::string>> fSaved;
};
