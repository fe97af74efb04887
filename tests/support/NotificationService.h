// SPDX-License-Identifier: MIT
// A desktop notification service for one test (notification_daemon.py
// beside this file) on the session bus that DBUS_SESSION_BUS_ADDRESS names
// now (a PrivateSessionBus), recording what it is asked to show.
#pragma once

#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"

class NotificationService {
 public:
  // Starts the service, writing its record into `folder`, and waits until
  // it owns its name on the bus; `markup`: it offers body-markup.
  NotificationService(const std::string& folder, bool markup = false);
  // Ends the service.
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // False when it did not start (no python3-gi, no bus).
  bool Running() const { return fRunning; }
  // Each Notify call so far as one line of JSON: {"app", "icon",
  // "summary", "body", "actions", "timeout"}, in that order.
  std::string Shown() const;

 private:
  std::string fRecord;
  std::unique_ptr<ChildProcess> fService;
  bool fRunning = false;
};
