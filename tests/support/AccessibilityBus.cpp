// SPDX-License-Identifier: MIT
#include "tests/support/AccessibilityBus.h"

#include <cstdio>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

constexpr char kFinder[] = VELMO_SOURCE_DIR "/tests/support/atspi_find.py";
// Generous: ctest runs many of these at once on a loaded machine.
constexpr auto kCallBound = 30s;

}  // namespace

AccessibilityBus::AccessibilityBus() {
  if (const char* address = getenv("DBUS_SESSION_BUS_ADDRESS")) fSavedAddress = address;
  fBus = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
  const std::string address = fBus->ReadLine(kCallBound);
  if (address.empty()) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  // As a screen reader announces itself; the bus starts the accessibility
  // bus for this call.
  fReady = ChildProcess::Run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                              "string:ScreenReaderEnabled", "variant:boolean:true"},
                             kCallBound)
               .Succeeded();
}

AccessibilityBus::~AccessibilityBus() {
  fBus.reset();
  if (fSavedAddress) setenv("DBUS_SESSION_BUS_ADDRESS", fSavedAddress->c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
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
