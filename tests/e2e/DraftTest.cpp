// SPDX-License-Identifier: MIT
// Typed text survives every way the real velmo can end under a real X
// server: File > Quit, SIGTERM (a logout), and kill -9 once the form has
// been still for a second. The draft is read from the disk as the next
// start reads it.
#include <signal.h>

#include "compose/DraftStore.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/XdoTool.h"

namespace {

class Drafts : public DesktopTest {
 protected:
  // Types a whole form.
  static ::testing::AssertionResult TypeForm(const RunningVelmo& velmo) {
    if (auto typed = Enter(velmo, kToField, "you@example.org"); !typed) return typed;
    if (auto typed = Enter(velmo, kSubjectField, "Not lost"); !typed) return typed;
    return EnterMessage(velmo, {"A long message,", "typed with care."});
  }
  // True when the newest draft on disk is the typed form.
  static bool TypedFormKept() {
    const std::vector<Draft> newest = DraftStore().Newest(1);
    return !newest.empty() && newest[0].to == "you@example.org" && newest[0].subject == "Not lost" &&
           newest[0].text == "A long message,\ntyped with care.";
  }
};

TEST_F(Drafts, FileQuitKeepsTheTypedForm) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(TypeForm(*velmo));
  ASSERT_TRUE(Press(*velmo, kFileMenu));
  ASSERT_TRUE(WaitUntil([&] { return XdoTool::VisibleWindowsOf(velmo->Process().Pid()).size() == 2; }));
  ASSERT_TRUE(Press(*velmo, kQuitItem));
  const ChildProcess::Status status = velmo->Process().Wait(kBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  EXPECT_TRUE(TypedFormKept());
}

TEST_F(Drafts, SigtermKeepsTheTypedForm) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(TypeForm(*velmo));
  const ChildProcess::Status status = velmo->Terminate();
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  EXPECT_TRUE(TypedFormKept());
}

// A crash or power cut: the draft is on disk about a second after the
// last key, without any quit.
TEST_F(Drafts, KillNineAfterTheFormWasStillKeepsTheTypedForm) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(TypeForm(*velmo));
  ASSERT_TRUE(WaitUntil(TypedFormKept)) << "no draft written while the program runs";
  ASSERT_EQ(kill(velmo->Process().Pid(), SIGKILL), 0);
  velmo->Process().Wait(kBound);
  EXPECT_TRUE(TypedFormKept());
}

}  // namespace
