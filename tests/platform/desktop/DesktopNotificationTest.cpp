// SPDX-License-Identifier: MIT
// Desktop notifications against a real notification service (a small one
// of the tests' own) on a private session bus, and against a bus without
// the service, no bus, and a bus that never answers.
#include "platform/desktop/DesktopNotification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/launch/LocalSocket.h"
#include "tests/support/NotificationService.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// More than the bound, for a machine under load: a call that took longer
// waited past it.
constexpr auto kLate = DesktopNotification::kBound + 2s;

class DesktopNotificationTest : public ::testing::Test {
 protected:
  TempHome fHome;
  PrivateSessionBus fBus;
};

TEST_F(DesktopNotificationTest, TheServiceShowsTheTextAsWrittenWhetherItReadsMarkupOrNot) {
  struct Case {
    bool markup;
    const char* body;  // as the service gets it, in JSON
  };
  for (const Case& c : {Case{false, R"(550 5.1.1 <you@example.net> & \u00e9t\u00e9: unknown)"},
                        Case{true, R"(550 5.1.1 &lt;you@example.net&gt; &amp; \u00e9t\u00e9: unknown)"}}) {
    SCOPED_TRACE(c.markup ? "markup" : "plain");
    ASSERT_TRUE(fBus.Running());
    const NotificationService service(fHome.Home(), c.markup);
    ASSERT_TRUE(service.Running());
    EXPECT_EQ(
        DesktopNotification::Show("Velmo", "Mail not sent", "550 5.1.1 <you@example.net> & été: unknown"),
        B_OK);
    EXPECT_EQ(service.Shown(),
              std::string(R"({"app": "Velmo", "icon": "", "summary": "Mail not sent", "body": ")") + c.body +
                  R"(", "actions": [], "timeout": -1})" + "\n");
  }
}

TEST_F(DesktopNotificationTest, WithoutAServiceNothingIsShownAndNothingWaits) {
  ASSERT_TRUE(fBus.Running());
  auto start = Clock::now();
  EXPECT_EQ(DesktopNotification::Show("Velmo", "Mail sent", "you@example.net"), B_NAME_NOT_FOUND)
      << "a bus without the service";
  EXPECT_LT(Clock::now() - start, kLate);

  for (const char* address : {"", "unix:path=/nonexistent/velmo-bus"}) {
    SCOPED_TRACE(address);
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    EXPECT_EQ(DesktopNotification::Show("Velmo", "Mail sent", "you@example.net"), B_NAME_NOT_FOUND);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(DesktopNotification::Show("Velmo", "Mail sent", "you@example.net"), B_NAME_NOT_FOUND);

  // A bus that takes the connection and never answers.
  int error = 0;
  const std::string path = fHome.Home() + "/silent-bus";
  const LocalSocket silent = LocalSocket::Listen(path, &error);
  ASSERT_TRUE(silent.IsValid()) << error;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
  start = Clock::now();
  EXPECT_EQ(DesktopNotification::Show("Velmo", "Mail sent", "you@example.net"), B_TIMED_OUT);
  EXPECT_LT(Clock::now() - start, kLate);
}

TEST_F(DesktopNotificationTest, TextThatIsNotUtf8IsRefusedBeforeTheBus) {
  const NotificationService service(fHome.Home());
  ASSERT_TRUE(service.Running());
  EXPECT_EQ(DesktopNotification::Show("Velmo", "Mail sent", "caf\xe9"), B_BAD_VALUE);
  EXPECT_EQ(service.Shown(), "");
}

}  // namespace
