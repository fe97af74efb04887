// SPDX-License-Identifier: MIT
#include "platform/net/NameLookup.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/net/SocketWait.h"

namespace {

std::mutex gResolverMutex;
NameLookup::Resolver gResolver;  // empty: the system's

NameLookup::Resolver CurrentResolver() {
  std::lock_guard lock(gResolverMutex);
  return gResolver ? gResolver : NameLookup::Resolver(NameLookup::SystemResolver);
}

// What the lookup thread and its caller share; whichever lets go last
// frees it, so a late lookup never writes into freed memory.
struct Pending {
  int done = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // readable once the lookup ended
  std::mutex mutex;
  status_t status = B_NAME_NOT_FOUND;
  std::vector<BNetAddress::Resolved> addresses;

  Pending() = default;
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() {
    if (done >= 0) close(done);
  }
};

// Closes the descriptor it holds when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// getaddrinfo for a TCP service, IPv6 and IPv4, with `flags` besides
// AI_NUMERICSERV (no AI_ADDRCONFIG: it hides loopback on hosts without
// other interfaces).
status_t AddressesOf(const char* host, uint16 port, int flags,
                     std::vector<BNetAddress::Resolved>* addresses) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &list) != 0) return B_NAME_NOT_FOUND;
  for (const addrinfo* info = list; info; info = info->ai_next) {
    BNetAddress::Resolved entry{};
    std::memcpy(&entry.address, info->ai_addr, info->ai_addrlen);
    entry.length = info->ai_addrlen;
    addresses->push_back(entry);
  }
  freeaddrinfo(list);
  return addresses->empty() ? B_NAME_NOT_FOUND : B_OK;
}

}  // namespace

status_t NameLookup::SystemResolver(const char* host, uint16 port,
                                    std::vector<BNetAddress::Resolved>* addresses) {
  return AddressesOf(host, port, 0, addresses);
}

void NameLookup::SetResolver(Resolver resolver) {
  std::lock_guard lock(gResolverMutex);
  gResolver = std::move(resolver);
}

status_t NameLookup::Resolve(const char* host, uint16 port, std::chrono::steady_clock::time_point deadline,
                             std::vector<BNetAddress::Resolved>* addresses) {
  // A literal address is read at once, without a file, a daemon or the
  // network (AI_NUMERICHOST), so it needs neither the thread nor the wait.
  if (std::vector<BNetAddress::Resolved> literal; AddressesOf(host, port, AI_NUMERICHOST, &literal) == B_OK) {
    *addresses = std::move(literal);
    return B_OK;
  }
  auto pending = std::make_shared<Pending>();
  const Descriptor wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  if (pending->done < 0 || wake.fd < 0) return B_NO_MEMORY;
  try {
    std::thread([pending, name = std::string(host), port, resolver = CurrentResolver()] {
      std::vector<BNetAddress::Resolved> found;
      const status_t status = resolver(name.c_str(), port, &found);
      std::lock_guard lock(pending->mutex);
      pending->status = status;
      pending->addresses = std::move(found);
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t written = write(pending->done, &one, sizeof one);
    }).detach();
  } catch (const std::system_error&) {
    return B_NO_MEMORY;
  }
  const status_t waited = wait_for_socket(pending->done, POLLIN, deadline, wake.fd);
  if (waited != B_OK) return waited;
  std::lock_guard lock(pending->mutex);
  if (pending->status == B_OK) *addresses = std::move(pending->addresses);
  return pending->status;
}
