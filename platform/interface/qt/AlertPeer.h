// SPDX-License-Identifier: MIT
// The peer of an alert: a QMessageBox (object name "alert") with plain
// text, shown application-modal.
#pragma once

#include <string>
#include <vector>

#include "platform/interface/InterfaceDefs.h"

class AlertPeer {
 public:
  // Shows the box and waits for a button: on a looper thread by blocking,
  // on the GUI thread by running events meanwhile. Returns the button's
  // index, or -1 when the application's event loop ended first or a quit
  // request for the waiting looper dismissed the box (InterruptibleWaits).
  static int32 Run(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                   alert_type type);
};
