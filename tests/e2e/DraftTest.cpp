// SPDX-License-Identifier: MIT
// Typed text survives every way the real velmo can end under a real X
// server: File > Quit, the close box, SIGTERM (a logout), and kill -9 once
// the form has been still for a second. The draft is read from the disk as
// the next start reads it.
#include <signal.h>

#include <functional>

#include "compose/DraftStore.h"
#include "tests/e2e/CloseRequest.h"
#include "tests/support/DesktopTest.h"

namespace {

class Drafts : public DesktopTest {
 protected:
  // Types a whole form; the subject says how the program will end.
  static ::testing::AssertionResult TypeForm(const RunningVelmo& velmo, const char* subject) {
    if (auto typed = Enter(velmo, kToField, "you@example.org"); !typed) return typed;
    if (auto typed = Enter(velmo, kSubjectField, subject); !typed) return typed;
    return EnterMessage(velmo, {"A long message,", "typed with care."});
  }
  // True when the newest draft on disk is the form typed with subject.
  static bool TypedFormKept(const char* subject) {
    const std::vector<Draft> newest = DraftStore().Newest(1);
    return !newest.empty() && newest[0].to == "you@example.org" && newest[0].subject == subject &&
           newest[0].text == "A long message,\ntyped with care.";
  }
};

TEST_F(Drafts, EveryQuitKeepsTheTypedForm) {
  struct Way {
    const char* what;
    std::function<ChildProcess::Status(RunningVelmo&)> end;
  };
  const Way ways[] = {
      {"File > Quit",
       [](RunningVelmo& velmo) {
         // A menu that does not open must not keep the program for the next way.
         const ::testing::AssertionResult chosen = ChooseQuit(velmo);
         EXPECT_TRUE(chosen);
         return chosen ? velmo.Process().Wait(kBound) : velmo.Terminate();
       }},
      {"close box",
       [](RunningVelmo& velmo) {
         EXPECT_TRUE(RequestClose(velmo.Window()));
         return velmo.Process().Wait(kBound);
       }},
      {"SIGTERM", [](RunningVelmo& velmo) { return velmo.Terminate(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    std::unique_ptr<RunningVelmo> velmo = StartVelmo();
    ASSERT_TRUE(velmo->WaitForWindow());
    ASSERT_TRUE(TypeForm(*velmo, way.what));
    const ChildProcess::Status status = way.end(*velmo);
    EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
    EXPECT_TRUE(TypedFormKept(way.what));
    // The next start then begins with an empty form, as the first did.
    for (const Draft& draft : DraftStore().Newest(20))
      ASSERT_EQ(DraftStore().Remove(draft.id.String()), B_OK);
  }
}

// A crash or power cut: the draft is on disk about a second after the
// last key, without any quit.
TEST_F(Drafts, KillNineAfterTheFormWasStillKeepsTheTypedForm) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(TypeForm(*velmo, "Killed"));
  ASSERT_TRUE(Eventually([] { return TypedFormKept("Killed"); }))
      << "no draft written while the program runs";
  ASSERT_EQ(kill(velmo->Pid(), SIGKILL), 0);
  ASSERT_NE(velmo->Process().Wait(kBound), std::nullopt) << "velmo outlived kill -9";
  EXPECT_TRUE(TypedFormKept("Killed"));
}

}  // namespace
