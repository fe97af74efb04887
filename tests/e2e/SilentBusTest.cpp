// SPDX-License-Identifier: MIT
// A session bus that takes connections and never answers: the real velmo
// under a real X server still shows its window, and says once on standard
// error that it started without the bus.
#include <cstdlib>
#include <string>

#include "platform/launch/LocalSocket.h"
#include "tests/support/DesktopTest.h"

namespace {

constexpr char kVelmo[] = VELMO_BINARY_DIR "/bin/velmo";
constexpr char kLeftOut[] = "velmo: the session bus (DBUS_SESSION_BUS_ADDRESS) does not answer";

class SilentBus : public DesktopTest {};

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

TEST_F(SilentBus, TheWindowShowsAndOneLineSaysTheBusIsLeftOut) {
  // A listener that never accepts: the kernel takes the connections, and
  // nothing ever answers them.
  const std::string path = Home().Home() + "/silent-bus";
  int error = 0;
  const LocalSocket bus = LocalSocket::Listen(path, &error);
  ASSERT_TRUE(bus.IsValid()) << error;
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);  // the TempHome puts it back

  // Through a shell that makes its standard error the output the test reads.
  RunningVelmo velmo("/bin/sh", {"-c", "exec \"$0\" 2>&1", kVelmo});
  ASSERT_TRUE(velmo.WaitForWindow(kBound)) << velmo.Process().Output();
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo.Terminate()));
  EXPECT_EQ(CountOf(velmo.Process().Output(), kLeftOut), 1u) << velmo.Process().Output();
}

}  // namespace
