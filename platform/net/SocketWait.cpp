#include "platform/net/SocketWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

status_t wait_for_socket(int socket, short events, std::chrono::steady_clock::time_point deadline) {
  using Milliseconds = std::chrono::milliseconds;
  for (;;) {
    auto left = std::chrono::ceil<Milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) left = Milliseconds(0);
    pollfd watch{socket, events, 0};
    int ready = poll(&watch, 1, int(std::min<int64_t>(left.count(), INT32_MAX)));
    if (ready > 0) return B_OK;
    if (ready == 0) return B_TIMED_OUT;
    if (errno == ENOMEM) return B_NO_MEMORY;
    if (errno != EINTR) return B_ERROR;
  }
}
