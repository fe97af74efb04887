// SPDX-License-Identifier: MIT
#include "platform/net/SocketWait.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/support/InterruptibleWaits.h"

// Polls the socket, and wake if there is one, until either is ready or the deadline passes; the
// enrolled callback writes to wake, which ends the poll.
status_t wait_for_socket(int socket, short events, std::chrono::steady_clock::time_point deadline, int wake) {
  using Milliseconds = std::chrono::milliseconds;
  InterruptibleWaits::Enrollment enrollment([wake] {
    if (wake < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
  });
  for (;;) {
    // Rounded up, so that 0.3 ms left polls for 1 ms instead of reporting a timeout early.
    auto left = std::chrono::ceil<Milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) left = Milliseconds(0);
    pollfd watch[2] = {{socket, events, 0}, {wake, POLLIN, 0}};
    const int ready = poll(watch, wake >= 0 ? 2 : 1, int(std::min<int64_t>(left.count(), INT32_MAX)));
    // Tested first, so a quit request wins over a socket that is ready too.
    if (ready > 0 && wake >= 0 && watch[1].revents != 0) return B_INTERRUPTED;
    if (ready > 0) return B_OK;
    if (ready == 0) return B_TIMED_OUT;
    if (errno == ENOMEM) return B_NO_MEMORY;
    // After a signal the loop works out the time left anew.
    if (errno != EINTR) return B_ERROR;
  }
}
