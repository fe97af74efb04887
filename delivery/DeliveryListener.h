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
};
