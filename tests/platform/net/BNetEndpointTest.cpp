// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/net/BNetEndpoint.h"
#include "tests/support/ScriptedSmtpServer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A socket bound to a free loopback port of family (AF_INET or AF_INET6),
// listening with backlog unless that is negative; its port goes to port.
int BoundSocket(int family, int backlog, uint16* port) {
  int fd = socket(family, SOCK_STREAM, 0);
  sockaddr_storage address{};
  address.ss_family = sa_family_t(family);
  if (family == AF_INET) reinterpret_cast<sockaddr_in&>(address).sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (family == AF_INET6) reinterpret_cast<sockaddr_in6&>(address).sin6_addr = in6addr_loopback;
  socklen_t length = sizeof address;
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  if (backlog >= 0) {
    EXPECT_EQ(listen(fd, backlog), 0);
  }
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                  : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
  return fd;
}

// A loopback port on which nothing listens.
uint16 ClosedPort() {
  uint16 port;
  close(BoundSocket(AF_INET, -1, &port));
  return port;
}

// A listener whose accept queue is full drops further handshakes, so a
// connect to it never completes by itself. Close the descriptors it gives.
std::vector<int> UnansweringListener(uint16* port) {
  std::vector<int> fds{BoundSocket(AF_INET, 0, port)};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(*port);
  for (int k = 0; k < 4; k++) {
    fds.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    connect(fds.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  return fds;
}

std::string ReceiveString(BNetEndpoint& endpoint, size_t size, int flags = 0) {
  std::string buffer(size, '\0');
  int32 got = endpoint.Receive(buffer.data(), size, flags);
  buffer.resize(got > 0 ? size_t(got) : 0);
  return buffer;
}

}  // namespace

TEST(BNetEndpoint, ConnectsSendsAndReceives) {
  ScriptedSmtpServer server(SmtpScript().Send("220 hello\r\n").AwaitLine().Send("250 ok\r\n").Close());
  BNetEndpoint endpoint;
  ASSERT_EQ(endpoint.InitCheck(), B_OK);
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  EXPECT_EQ(ReceiveString(endpoint, 4, MSG_PEEK), "220 ");  // a peek takes nothing
  EXPECT_EQ(ReceiveString(endpoint, 512), "220 hello\r\n");
  EXPECT_EQ(endpoint.Send("HELO x\r\n", 8), 8);
  EXPECT_EQ(ReceiveString(endpoint, 512), "250 ok\r\n");
  char end[16];
  EXPECT_EQ(endpoint.Receive(end, sizeof end), 0);  // the server closed
  EXPECT_EQ(server.Received(), "HELO x\r\n");
}

TEST(BNetEndpoint, ConnectsOverIpv6) {
  // The fixture listens on IPv4 only, so listen here on ::1 by hand.
  uint16 port;
  int listener = BoundSocket(AF_INET6, 1, &port);
  BNetEndpoint endpoint;
  EXPECT_EQ(endpoint.Connect(BNetAddress("::1", port)), B_OK);
  close(listener);
}

TEST(BNetEndpoint, TriesEachResolvedAddressInTurn) {
  // Needs a name with addresses of both families; listen on the family of
  // the last one only, so the first must be refused and the next tried.
  BNetAddress probe("localhost", 0);
  const auto& all = probe.Addresses();
  if (all.size() < 2 || all.front().address.ss_family == all.back().address.ss_family)
    GTEST_SKIP() << "localhost does not resolve to both IPv6 and IPv4 here";
  ASSERT_EQ(all.back().address.ss_family, AF_INET);
  ScriptedSmtpServer server(SmtpScript().Send("220 x\r\n"));
  BNetEndpoint endpoint;
  EXPECT_EQ(endpoint.Connect(BNetAddress("localhost", server.Port())), B_OK);
}

TEST(BNetEndpoint, ConnectFailures) {
  BNetEndpoint endpoint;
  EXPECT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", ClosedPort())), B_ERROR);
  EXPECT_EQ(endpoint.Connect(BNetAddress("", 25)), B_NO_INIT);
  BNetEndpoint datagram(SOCK_DGRAM);
  EXPECT_EQ(datagram.InitCheck(), B_BAD_VALUE);
  EXPECT_EQ(datagram.Connect(BNetAddress("127.0.0.1", 25)), B_NO_INIT);
  char byte;
  EXPECT_EQ(datagram.Receive(&byte, 1), B_NO_INIT);
  EXPECT_LT(datagram.Send("x", 1), 0);
}

TEST(BNetEndpoint, ConnectWaitIsBounded) {
  uint16 port;
  const std::vector<int> fds = UnansweringListener(&port);
  BNetEndpoint endpoint;
  endpoint.SetConnectTimeout(300ms);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", port)), B_TIMED_OUT);
  EXPECT_GE(Clock::now() - start, 250ms);
  for (int fd : fds) close(fd);
}

TEST(BNetEndpoint, TheConnectTimeoutBoundsEveryAddressTogether) {
  // A name whose addresses never answer: four here, each a full listener.
  // Each address has its share of the one wait, so the whole step ends
  // within the timeout, and one that does answer is still reached.
  std::vector<int> fds;
  std::vector<BNetAddress::Resolved> silent;
  for (int k = 0; k < 4; k++) {
    uint16 port;
    const std::vector<int> more = UnansweringListener(&port);
    fds.insert(fds.end(), more.begin(), more.end());
    silent.push_back(BNetAddress("127.0.0.1", port).Addresses().front());
  }
  BNetEndpoint endpoint;
  endpoint.SetConnectTimeout(1s);
  Clock::time_point start = Clock::now();
  EXPECT_EQ(endpoint.Connect(BNetAddress("many.example", 25, silent)), B_TIMED_OUT);
  EXPECT_LT(Clock::now() - start, 2500ms);  // 4 s when each address waits the whole timeout

  ScriptedSmtpServer server(SmtpScript().Send("220 x\r\n"));
  std::vector<BNetAddress::Resolved> lastAnswers = silent;
  lastAnswers.back() = BNetAddress("127.0.0.1", server.Port()).Addresses().front();
  EXPECT_EQ(endpoint.Connect(BNetAddress("many.example", 25, lastAnswers)), B_OK);
  for (int fd : fds) close(fd);
}

TEST(BNetEndpoint, ReceiveFromASilentPeerTimesOut) {
  ScriptedSmtpServer server{SmtpScript()};
  BNetEndpoint endpoint;
  endpoint.SetReceiveTimeout(200ms);
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  const Clock::time_point start = Clock::now();
  char buffer[16];
  EXPECT_EQ(endpoint.Receive(buffer, sizeof buffer), B_TIMED_OUT);
  EXPECT_GE(Clock::now() - start, 150ms);
}

TEST(BNetEndpoint, NewEndpointsTakeTheDefaultTimeouts) {
  EXPECT_EQ(BNetEndpoint::DefaultConnectTimeout(), BNetEndpoint::kConnectTimeout);
  EXPECT_EQ(BNetEndpoint::DefaultReceiveTimeout(), BNetEndpoint::kReceiveTimeout);
  BNetEndpoint::SetDefaultTimeouts(1s, 150ms);
  ScriptedSmtpServer server{SmtpScript()};
  BNetEndpoint endpoint;  // made after the change: takes 150 ms
  BNetEndpoint::SetDefaultTimeouts(BNetEndpoint::kConnectTimeout, BNetEndpoint::kReceiveTimeout);
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  char byte;
  EXPECT_EQ(endpoint.Receive(&byte, 1), B_TIMED_OUT);
}

TEST(BNetEndpoint, SendWritesEveryByteOfALargeBuffer) {
  // Far more than the socket buffers hold, so it takes many partial writes.
  const std::string payload = std::string(8 << 20, 'x') + "\r\n.\r\n";
  ScriptedSmtpServer server(SmtpScript().AwaitDataEnd().Close());
  BNetEndpoint endpoint;
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  EXPECT_EQ(endpoint.Send(payload.data(), payload.size()), int32(payload.size()));
  EXPECT_EQ(server.Received().size(), payload.size());
}

TEST(BNetEndpoint, SendToAPeerThatReadsNothingTimesOut) {
  // A listener that never accepts: the kernel completes the connection and
  // queues what comes until its buffers are full, and then the send must
  // give up instead of holding the thread.
  uint16 port;
  const int listener = BoundSocket(AF_INET, 1, &port);
  BNetEndpoint endpoint;
  endpoint.SetReceiveTimeout(300ms);
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", port)), B_OK);
  const std::string payload(64 << 20, 'x');
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(endpoint.Send(payload.data(), payload.size()), B_TIMED_OUT);
  EXPECT_GE(Clock::now() - start, 250ms);
  close(listener);
}

TEST(BNetEndpoint, SendBelowTheMinimumRateTimesOut) {
  // A peer that takes 256 KiB every 100 ms, for far longer than the reply
  // wait: no wait for room is long, but the rate stays below the minimum,
  // so the send fails a reply wait after its last real progress, not when
  // the peer gives up. The same whether the bytes go in one Send or many.
  struct Case {
    const char* what;
    size_t piece;
  };
  const Case cases[] = {{"one send", 64 << 20}, {"many sends", 64 * 1024}};
  for (const Case& c : cases) {
    ScriptedSmtpServer server(SmtpScript().ReadSlowly(256 * 1024, 100ms, 20s).Close());
    BNetEndpoint endpoint;
    endpoint.SetReceiveTimeout(1500ms);
    endpoint.SetMinimumSendRate(4 << 20, 500ms);
    ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
    const std::string piece(c.piece, 'x');
    int32 result = 0;
    for (size_t sent = 0; sent < (64u << 20) && result >= 0; sent += piece.size())
      result = endpoint.Send(piece.data(), piece.size());
    EXPECT_EQ(result, B_TIMED_OUT) << c.what;
  }
}

TEST(BNetEndpoint, SendAboveTheMinimumRateGoesOn) {
  // Eight times the minimum rate, for some seconds: slow, but every byte
  // goes.
  const std::string payload = std::string(16 << 20, 'x') + "\r\n.\r\n";
  ScriptedSmtpServer server(SmtpScript().ReadSlowly(256 * 1024, 50ms, 60s).Close());
  BNetEndpoint endpoint;
  endpoint.SetReceiveTimeout(2s);
  endpoint.SetMinimumSendRate(64 * 1024, 100ms);
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  EXPECT_EQ(endpoint.Send(payload.data(), payload.size()), int32(payload.size()));
}

TEST(BNetEndpoint, SendToAClosedPeerFailsWithoutSigpipe) {
  // SIGPIPE's default action would kill this test: the failure must come
  // back as a result instead.
  ScriptedSmtpServer server(SmtpScript().Close());
  BNetEndpoint endpoint;
  ASSERT_EQ(endpoint.Connect(BNetAddress("127.0.0.1", server.Port())), B_OK);
  server.Received();
  const std::string chunk(64 * 1024, 'x');
  int32 result = 0;
  for (int k = 0; k < 100 && result >= 0; k++) result = endpoint.Send(chunk.data(), chunk.size());
  EXPECT_LT(result, 0);
}
