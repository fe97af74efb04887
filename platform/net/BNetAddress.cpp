// SPDX-License-Identifier: MIT
#include "platform/net/BNetAddress.h"

#include <cstring>
#include <utility>

#include "platform/net/NameLookup.h"

BNetAddress::BNetAddress(const char* host, uint16 port)
    : fHost(host ? host : ""), fPort(port), fStatus(B_BAD_VALUE) {
  if (ValidHost()) fStatus = NameLookup::SystemResolver(fHost.c_str(), fPort, &fAddresses);
}

BNetAddress::BNetAddress(const char* host, uint16 port, std::chrono::steady_clock::time_point deadline)
    : fHost(host ? host : ""), fPort(port), fStatus(B_BAD_VALUE) {
  if (ValidHost()) fStatus = NameLookup::Resolve(fHost.c_str(), fPort, deadline, &fAddresses);
}

BNetAddress::BNetAddress(const char* host, uint16 port, std::vector<Resolved> addresses)
    : fHost(host ? host : ""), fPort(port), fAddresses(std::move(addresses)), fStatus(B_NO_INIT) {
  if (!ValidHost()) {
    fAddresses.clear();
    fStatus = B_BAD_VALUE;
  } else {
    fStatus = fAddresses.empty() ? B_NAME_NOT_FOUND : B_OK;
  }
}

status_t BNetAddress::GetAddr(char* host, unsigned short* port) const {
  if (fStatus != B_OK) return fStatus;
  if (host) std::memcpy(host, fHost.c_str(), fHost.size() + 1);
  if (port) *port = fPort;
  return B_OK;
}
