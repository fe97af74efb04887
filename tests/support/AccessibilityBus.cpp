// SPDX-License-Identifier: MIT
#include "tests/support/AccessibilityBus.h"

#include <cstdio>

#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

constexpr char kFinder[] = VELMO_SOURCE_DIR "/tests/support/atspi_find.py";
// Generous: ctest runs many of these at once on a loaded machine.
constexpr auto kCallBound = 30s;

}  // namespace

AccessibilityBus::AccessibilityBus() {
  // As a screen reader announces itself; the bus starts the accessibility
  // bus for this call.
  fReady = fBus.Running() &&
           ChildProcess::Run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                              "string:org.a11y.Status", "string:ScreenReaderEnabled", "variant:boolean:true"},
                             kCallBound)
               .Succeeded();
}

std::optional<AccessibilityBus::Box> AccessibilityBus::Find(pid_t pid, const std::string& role,
                                                            const std::string& name) {
  const ChildProcess::Result found =
      ChildProcess::Run({"/usr/bin/python3", kFinder, std::to_string(pid), role, name}, kCallBound);
  Box box{};
  if (!found.Succeeded() ||
      std::sscanf(found.output.c_str(), "%d %d %d %d", &box.x, &box.y, &box.width, &box.height) != 4)
    return std::nullopt;
  return box;
}
