// SPDX-License-Identifier: MIT
// Velmo runs once per user: however it is started, one process shows one
// window, and a later start hands its link over. Checked on the real
// executable under a real X server, the window counted as X shows it.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/DesktopTest.h"
#include "tests/support/XdoTool.h"

namespace {

class SingleInstance : public DesktopTest {
 protected:
  // Where a running velmo listens for later launches.
  std::string SocketPath() const { return Home().RuntimeDir() + "/application_x-vnd.Velmo.socket"; }

  // Sends what the form holds now and returns the recipients the server got.
  std::vector<std::string> SentTo(const RunningVelmo& velmo) {
    EXPECT_TRUE(UsePort(velmo, SmtpPort()));
    EXPECT_TRUE(Press(velmo, kSendButton));
    return Received(0).to;
  }
};

TEST_F(SingleInstance, TwoSimultaneousStartsEndWithOneWindowThatHasBothLinks) {
  std::unique_ptr<RunningVelmo> first = StartVelmo({"mailto:first@example.org"});
  std::unique_ptr<RunningVelmo> second = StartVelmo({"mailto:second@example.org"});
  RunningVelmo* handedOver = nullptr;
  ASSERT_TRUE(Eventually([&] {
    for (RunningVelmo* velmo : {first.get(), second.get()})
      if (velmo->Process().Wait(Milliseconds(0))) handedOver = velmo;
    return handedOver != nullptr;
  })) << "both starts are still running";
  const ChildProcess::Status status = handedOver->Process().Wait(Milliseconds(0));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  RunningVelmo& running = handedOver == first.get() ? *second : *first;
  ASSERT_TRUE(running.WaitForWindow());
  EXPECT_EQ(XdoTool::VisibleWindows(RunningVelmo::kTitle), std::vector<std::string>{running.Window()});

  // The instance takes its own link first and the handed-over one after it.
  const std::string laterLink = handedOver == first.get() ? "first@example.org" : "second@example.org";
  EXPECT_EQ(SentTo(running), std::vector<std::string>{laterLink});
  EXPECT_TRUE(ChildProcess::ExitedCleanly(running.Terminate()));
}

TEST_F(SingleInstance, StaleSocketOfACrashedInstanceDoesNotBlockTheNextStart) {
  // What a crashed instance leaves: a socket file that nobody listens on.
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << strerror(errno);
  close(stale);

  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  // The new instance listens where the stale socket was: a later launch
  // reaches it rather than starting a second one.
  const ChildProcess::Result later = LaunchAgain({"mailto:after@example.org"});
  EXPECT_TRUE(later.Succeeded()) << ChildProcess::Describe(later.status);
  EXPECT_EQ(XdoTool::VisibleWindows(RunningVelmo::kTitle).size(), 1u);
  EXPECT_EQ(SentTo(*velmo), std::vector<std::string>{"after@example.org"});
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
