// SPDX-License-Identifier: MIT
// A loopback port that refuses connections: bound, so that nobody else
// takes it while the object lives, but never listening, so a connect to
// 127.0.0.1 at Port() is refused at once. Closed by the destructor.
#pragma once

#include "platform/support/SupportDefs.h"

class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  // The port, in host byte order; 0 when no port could be bound.
  uint16 Port() const { return fPort; }

 private:
  int fSocket;
  uint16 fPort = 0;
};
