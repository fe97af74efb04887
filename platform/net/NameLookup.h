// SPDX-License-Identifier: MIT
// Looks a host name up with a bound: the resolver (getaddrinfo) runs on a
// thread of its own while the caller waits at most until its deadline, and
// a quit request for the calling thread's looper (InterruptibleWaits) ends
// the wait at once. A lookup that answers after its caller gave up finds
// nobody waiting: its result is dropped, and everything it still touches
// is its own.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/net/BNetAddress.h"
#include "platform/support/SupportDefs.h"

class NameLookup {
 public:
  // Fills `addresses` with those of host (NUL-terminated) for port, in the
  // order to try them, blocking for as long as it takes; B_OK, or
  // B_NAME_NOT_FOUND when there is none. It may run after its caller gave
  // up, so it must own all it uses.
  using Resolver =
      std::function<status_t(const char* host, uint16 port, std::vector<BNetAddress::Resolved>* addresses)>;

  // Resolves host for port as the resolver does, waiting no later than
  // deadline. B_OK with `addresses` filled (the caller owns it);
  // B_NAME_NOT_FOUND; B_TIMED_OUT when the resolver had not answered by
  // the deadline; B_INTERRUPTED on a quit request; B_NO_MEMORY when no
  // thread or descriptor could be had; B_ERROR when the wait failed.
  // `addresses` is left alone unless the result is B_OK. A literal IPv4 or
  // IPv6 address is read at once, on the calling thread, without the
  // resolver.
  static status_t Resolve(const char* host, uint16 port, std::chrono::steady_clock::time_point deadline,
                          std::vector<BNetAddress::Resolved>* addresses);

  // The system's resolver: getaddrinfo for a TCP service, IPv6 and IPv4.
  static status_t SystemResolver(const char* host, uint16 port,
                                 std::vector<BNetAddress::Resolved>* addresses);

  // Makes resolver the one that later lookups use, for the whole process;
  // an empty one restores SystemResolver. For tests, which cannot make
  // the system's resolver hang. Safe from any thread.
  static void SetResolver(Resolver resolver);
};
