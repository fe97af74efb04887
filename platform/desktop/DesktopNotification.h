// SPDX-License-Identifier: MIT
// A desktop notification: the short pop-up that the desktop's
// notification service shows (org.freedesktop.Notifications on the
// session bus, the freedesktop Desktop Notifications protocol). Without a
// bus or a service there is nothing to show, and nothing is shown. The
// bus's library (libdbus) is loaded at the first Show, not at start;
// without it nothing is shown either.
//
// Show talks to the bus on the calling thread and waits for it at most
// kBound in all, so a silent bus or service costs that much and no more;
// call it from a thread that may wait that long, never a window's.
#pragma once

#include <chrono>
#include <string>

#include "platform/support/SupportDefs.h"

class DesktopNotification {
 public:
  // The longest that Show waits for the bus and the service together.
  static constexpr std::chrono::milliseconds kBound{1500};

  // appName: the program as the user knows it ("Velmo"); summary: one
  // line; body: plain UTF-8 text, escaped here for a service that reads
  // markup in bodies. B_OK once the service took the notification;
  // B_NAME_NOT_FOUND without a session bus, without libdbus or without a
  // service on the bus;
  // B_TIMED_OUT when the bus or the service did not answer within kBound;
  // B_BAD_VALUE for a text that is not UTF-8; B_ERROR for any other
  // refusal.
  static status_t Show(const std::string& appName, const std::string& summary, const std::string& body);
};
