// SPDX-License-Identifier: MIT
// The probe of the session bus against real sockets: a listener that takes
// connections and never answers, a real dbus-daemon, and addresses that
// take no connection or cannot be probed.
#include "platform/launch/SessionBus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/launch/LocalSocket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Checks that SessionBus::Silent tells a bus that accepts connections but never replies from one
// that answers, is absent or cannot be probed, and that Hide leaves D-Bus clients without a bus to
// wait for. The address travels through DBUS_SESSION_BUS_ADDRESS, which belongs to the whole
// process: SilentAt sets it and leaves it set, so a test that needs it absent must unset it first.
constexpr std::chrono::milliseconds kBound = 300ms;

// A listener on the abstract socket `name` that never accepts; -1 on failure.
int ListenAbstract(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  address.sun_path[0] = '\0';
  name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // An abstract name has no terminator: the length alone ends it, and zero bytes counted beyond
  // the name would become part of it. For a name of 20 bytes the length is the offset of sun_path
  // + 21.
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

bool SilentAt(const std::string& address) {
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return SessionBus::Silent(kBound);
}

TEST(SessionBus, ABusThatTakesConnectionsAndNeverAnswersIsSilentWithinTheBound) {
  TempHome home;
  int error = 0;
  const std::string path = home.Home() + "/silent-bus";
  const LocalSocket listener = LocalSocket::Listen(path, &error);  // never accepts: the kernel queues
  ASSERT_TRUE(listener.IsValid()) << error;
  const LocalSocket abstract(ListenAbstract(path));
  ASSERT_TRUE(abstract.IsValid());
  // The third address has a dead entry first, so the probe must go on to the next one. In the
  // last, %73 is an escaped s and the guid must not get in the way.
  for (const std::string& address :
       {"unix:path=" + path, "unix:abstract=" + path, "unix:path=" + home.Home() + "/gone;unix:path=" + path,
        "unix:path=" + home.Home() + "/%73ilent-bus,guid=0123"}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SilentAt(address)) << address;
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound + 2s) << address;
  }
}

TEST(SessionBus, ARealBusAnswersAndAddressesWithoutABusAreNotSilent) {
  TempHome home;
  const std::string path = home.Home() + "/bus";
  ChildProcess daemon(
      {"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + path, "--print-address=1"});
  // The daemon prints its address once it is set up, so reading that line keeps the probe from
  // running before there is a bus.
  ASSERT_NE(daemon.ReadLine(10s), "") << "dbus-daemon did not start (Debian's dbus-daemon)";
  EXPECT_FALSE(SilentAt("unix:path=" + path));
  for (const std::string& address :
       std::vector<std::string>{"", "unix:path=" + home.Home() + "/not-there", "tcp:host=127.0.0.1,port=1",
                                "disabled:", "unix:path=" + home.Home() + "/gone;tcp:host=localhost"})
    EXPECT_FALSE(SilentAt(address)) << address;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(SessionBus::Silent(kBound)) << "no variable";
}

TEST(SessionBus, HidingPointsTheVariableAtNoBus) {
  TempHome home;
  SessionBus::Hide();
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_NE(address, nullptr);
  const ChildProcess::Result send =
      ChildProcess::Run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                         "org.freedesktop.DBus.GetId"},
                        10s);
  // Run gives no status when the client outlasts its ten seconds, so this separates a client that
  // hangs from one that fails promptly, as it should.
  ASSERT_TRUE(send.status.has_value()) << "a client still waits";
  EXPECT_FALSE(send.Succeeded()) << address;
}

}  // namespace
