// SPDX-License-Identifier: MIT
#include "platform/net/NetworkWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/storage/ErrnoStatus.h"

namespace {

constexpr uint32 kGroups =
    RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;

// The header of a report, aligned as netlink(7) aligns each one.
constexpr size_t kHeaderBytes = (sizeof(nlmsghdr) + NLMSG_ALIGNTO - 1) & ~size_t(NLMSG_ALIGNTO - 1);

// Whether one report (`header`, read from `report`, where its bytes
// begin) tells of something that may bring the network back.
bool MayBringBack(const nlmsghdr& header, const char* report) {
  switch (header.nlmsg_type) {
    case RTM_NEWADDR:
    case RTM_NEWROUTE:
      return true;
    case RTM_NEWLINK: {
      ifinfomsg link;
      if (header.nlmsg_len < kHeaderBytes + sizeof link) return false;
      memcpy(&link, report + kHeaderBytes, sizeof link);
      return (link.ifi_flags & IFF_UP) != 0 && (link.ifi_flags & IFF_RUNNING) != 0;
    }
    default:
      return false;
  }
}

// Whether any report of the `size` bytes at `reports` may bring the
// network back; a report cut short ends the reading.
bool AnyMayBringBack(const char* reports, size_t size) {
  bool told = false;
  for (size_t at = 0; size - at >= sizeof(nlmsghdr);) {
    nlmsghdr header;
    memcpy(&header, reports + at, sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > size - at) break;
    told |= MayBringBack(header, reports + at);
    at += (header.nlmsg_len + NLMSG_ALIGNTO - 1) & ~size_t(NLMSG_ALIGNTO - 1);
  }
  return told;
}

int OpenSocket() {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (fd < 0) return -1;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = kGroups;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

}  // namespace

NetworkWatch::NetworkWatch(std::function<void()> changed) : fChanged(std::move(changed)) {
  fSocket = OpenSocket();
  if (fSocket < 0) {
    fStatus = status_from_errno(errno);
    return;
  }
  fStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fStop < 0) {
    fStatus = status_from_errno(errno);
    close(fSocket);
    fSocket = -1;
    return;
  }
  fStatus = B_OK;
  fThread = std::thread([this] { Run(); });
}

NetworkWatch::~NetworkWatch() {
  if (fThread.joinable()) {
    const uint64_t one = 1;
    while (write(fStop, &one, sizeof one) < 0 && errno == EINTR) {}
    fThread.join();
  }
  if (fStop >= 0) close(fStop);
  if (fSocket >= 0) close(fSocket);
}

bool NetworkWatch::WaitForReports(int timeoutMs, bool* ready) {
  pollfd watched[2] = {{fSocket, POLLIN, 0}, {fStop, POLLIN, 0}};
  int count;
  do count = poll(watched, 2, timeoutMs);
  while (count < 0 && errno == EINTR);
  *ready = count > 0 && (watched[0].revents & (POLLIN | POLLERR)) != 0;
  return count >= 0 && watched[1].revents == 0;
}

bool NetworkWatch::ReadReports() {
  bool told = false;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = recv(fSocket, buffer, sizeof buffer, 0);
    // ENOBUFS: reports were lost while the kernel's queue was full; what
    // they said is unknown, so it counts as a change.
    if (count < 0) return told || errno == ENOBUFS;
    told |= AnyMayBringBack(buffer, size_t(count));
  }
}

void NetworkWatch::Run() {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    bool ready = false;
    if (!WaitForReports(-1, &ready)) return;
    if (!ready || !ReadReports()) continue;
    // The rest of the burst: quiet for kQuiet, or its longest.
    const Clock::time_point end = Clock::now() + kLongestBurst;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
      if (!WaitForReports(int(std::min(left, kQuiet).count()) + 1, &ready)) return;
      if (!ready) break;
      ReadReports();
    }
    fChanged();
  }
}
