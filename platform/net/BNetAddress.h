// SPDX-License-Identifier: MIT
// The address of a TCP service: a host name and a port, resolved once.
//
// The constructor resolves the name with getaddrinfo and keeps every
// address it gives, IPv6 and IPv4, in the resolver's order of preference,
// so that BNetEndpoint::Connect can try each in turn. Resolution blocks the
// calling thread; failure shows in InitCheck, never as an exception.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

class BNetAddress {
 public:
  // One address of the service: a socket address, port included.
  struct Resolved {
    sockaddr_storage address;
    socklen_t length;
  };

  // The longest host name kept: a DNS name has at most 255 octets
  // (RFC 1035 2.3.4), so GetAddr's host buffer needs this plus the NUL.
  static constexpr size_t kMaxHostLength = 255;

  // host: a DNS name or a numeric IPv4 or IPv6 address, NUL-terminated;
  // the caller keeps it. port: the TCP port in host byte order.
  BNetAddress(const char* host, uint16 port);
  // A service resolved elsewhere: host and port as above, addresses in the
  // order to try them, taken as they are. InitCheck() is B_NAME_NOT_FOUND
  // when addresses is empty, B_BAD_VALUE for a bad host as above.
  BNetAddress(const char* host, uint16 port, std::vector<Resolved> addresses);

  // B_OK when the host resolved to at least one address; B_BAD_VALUE for a
  // null, empty or over-long host; B_NAME_NOT_FOUND when the resolver
  // found nothing.
  status_t InitCheck() const { return fStatus; }

  // Copies the host name as given (NUL-terminated, so host needs room for
  // kMaxHostLength + 1 bytes) and the port; either may be null to skip it.
  // Returns InitCheck(): the outputs are written only when it is B_OK.
  status_t GetAddr(char* host, unsigned short* port) const;

  // The resolved addresses, port included, in the order to try them.
  // Empty unless InitCheck() is B_OK. The address keeps the storage.
  const std::vector<Resolved>& Addresses() const { return fAddresses; }

 private:
  status_t Resolve();

  std::string fHost;
  uint16 fPort;
  std::vector<Resolved> fAddresses;
  status_t fStatus;
};
