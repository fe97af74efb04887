// SPDX-License-Identifier: MIT
// What a DeliveryJob tells its caller while it runs, on the thread that
// runs it.
#pragma once

#include "delivery/DeliveryEvent.h"

class DeliveryListener {
 public:
  virtual ~DeliveryListener() = default;
  // A step begins (see DeliveryEvent).
  virtual void Progress(const DeliveryEvent& event) = 0;
  // The server has taken the message (its 250 to the end of the data),
  // before the job ends the session; the outcome will say sent. Called at
  // most once. A mail kept anywhere until the server has it leaves here,
  // so that a cut during the rest of the session never sends it again.
  virtual void Accepted() {}
};
