// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>

#include "platform/net/BNetAddress.h"

TEST(BNetAddress, ResolvesNumericAndNamedHostsOfBothFamilies) {
  struct Case {
    const char* host;
    // 0 accepts either family, since localhost may resolve to IPv4 or IPv6 first, depending on the
    // machine.
    int family;
  };
  const Case cases[] = {{"127.0.0.1", AF_INET}, {"::1", AF_INET6}, {"localhost", 0}};
  for (const Case& c : cases) {
    BNetAddress address(c.host, 2525);
    ASSERT_EQ(address.InitCheck(), B_OK) << c.host;
    // This has to stop the test, because front() on an empty list is undefined.
    ASSERT_FALSE(address.Addresses().empty()) << c.host;
    const sockaddr_storage& first = address.Addresses().front().address;
    if (c.family) {
      EXPECT_EQ(first.ss_family, c.family) << c.host;
    }
    // The port's place depends on the family, and it is stored in network byte order: 2525 is
    // 0x09DD, which a little-endian machine would read as 56585 without ntohs.
    const in_port_t port = first.ss_family == AF_INET
                               ? reinterpret_cast<const sockaddr_in&>(first).sin_port
                               : reinterpret_cast<const sockaddr_in6&>(first).sin6_port;
    EXPECT_EQ(ntohs(port), 2525) << c.host;
  }
}

TEST(BNetAddress, GetAddrGivesHostAndPortOrSkipsNullOutputs) {
  BNetAddress address("127.0.0.1", 25);
  EXPECT_EQ(address.GetAddr(nullptr, nullptr), B_OK);
  // One byte more than the longest host name leaves room for the terminator.
  char host[BNetAddress::kMaxHostLength + 1] = "";
  unsigned short port = 0;
  ASSERT_EQ(address.GetAddr(host, &port), B_OK);
  EXPECT_STREQ(host, "127.0.0.1");
  EXPECT_EQ(port, 25);
}

TEST(BNetAddress, FailuresShowInInitCheckAndGetAddr) {
  struct Case {
    const char* host;
    status_t status;
  };
  // One character over the limit. The string must outlive the table below, which keeps only its
  // pointer.
  const std::string tooLong(BNetAddress::kMaxHostLength + 1, 'a');
  const Case cases[] = {
      {nullptr, B_BAD_VALUE},
      {"", B_BAD_VALUE},
      {tooLong.c_str(), B_BAD_VALUE},
      {"no-such-host.invalid", B_NAME_NOT_FOUND},  // RFC 6761 6.4: never resolves
  };
  for (const Case& c : cases) {
    BNetAddress address(c.host, 25);
    EXPECT_EQ(address.InitCheck(), c.status) << (c.host ? c.host : "(null)");
    // The stored failure comes back even when no output is asked for, whereas a resolved address
    // answers B_OK to the same call.
    EXPECT_EQ(address.GetAddr(nullptr, nullptr), c.status);
    EXPECT_TRUE(address.Addresses().empty());
  }
}
