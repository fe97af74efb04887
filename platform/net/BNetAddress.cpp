// SPDX-License-Identifier: MIT
#include "platform/net/BNetAddress.h"

#include <netdb.h>

#include <cstring>
#include <utility>

// Turns a host and port into a list of socket addresses, either by asking the resolver in Resolve
// or by taking a ready list, and records the outcome in a status that GetAddr checks before it
// writes. Both constructors turn a null host into an empty one and refuse it.
BNetAddress::BNetAddress(const char* host, uint16 port)
    : fHost(host ? host : ""), fPort(port), fStatus(B_NO_INIT) {
  fStatus = Resolve();
}

BNetAddress::BNetAddress(const char* host, uint16 port, std::vector<Resolved> addresses)
    : fHost(host ? host : ""), fPort(port), fAddresses(std::move(addresses)), fStatus(B_NO_INIT) {
  if (fHost.empty() || fHost.size() > kMaxHostLength) {
    // Dropping the given addresses keeps the rule that the list is empty unless the status is
    // B_OK.
    fAddresses.clear();
    fStatus = B_BAD_VALUE;
  } else {
    fStatus = fAddresses.empty() ? B_NAME_NOT_FOUND : B_OK;
  }
}

status_t BNetAddress::Resolve() {
  if (fHost.empty() || fHost.size() > kMaxHostLength) return B_BAD_VALUE;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;  // IPv6 and IPv4 alike
  // Without a socket type the resolver may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;  // no AI_ADDRCONFIG: it hides loopback on hosts without other interfaces
  addrinfo* list = nullptr;
  if (getaddrinfo(fHost.c_str(), std::to_string(fPort).c_str(), &hints, &list) != 0) return B_NAME_NOT_FOUND;
  for (const addrinfo* info = list; info; info = info->ai_next) {
    Resolved entry{};
    // The address is copied because freeaddrinfo releases the resolver's list below.
    std::memcpy(&entry.address, info->ai_addr, info->ai_addrlen);
    entry.length = info->ai_addrlen;
    fAddresses.push_back(entry);
  }
  freeaddrinfo(list);
  return fAddresses.empty() ? B_NAME_NOT_FOUND : B_OK;
}

status_t BNetAddress::GetAddr(char* host, unsigned short* port) const {
  if (fStatus != B_OK) return fStatus;
  if (host) std::memcpy(host, fHost.c_str(), fHost.size() + 1);
  if (port) *port = fPort;
  return B_OK;
}
