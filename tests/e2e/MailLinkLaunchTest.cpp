// SPDX-License-Identifier: MIT
// Mail links reach the real velmo as the desktop hands them over: on the
// command line of the first start, and from a later `velmo mailto:...`
// while it runs, which must hand the link to the running window and end at
// once. What the fields hold is checked by sending them to a real server.
#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XdoTool.h"

namespace {

class MailLinkLaunch : public DesktopTest {
 protected:
  // Sends what the form holds now and returns what the server stored.
  RealSmtpServer::Message SendForm(const RunningVelmo& velmo, int index) {
    EXPECT_TRUE(UsePort(velmo, SmtpPort()));
    EXPECT_TRUE(Press(velmo, kSendButton));
    return Received(index);
  }
  // The subject and the text of message index, as a receiver reads them.
  std::pair<std::string, std::string> SubjectAndText(int index) const {
    const ParsedMail parsed = ParsedMail::Read(StoredFile(index));
    return {parsed.Header("Subject"), parsed.content};
  }
};

using Texts = std::pair<std::string, std::string>;

TEST_F(MailLinkLaunch, FirstStartFillsToSubjectAndTextFromTheLink) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo({"mailto:sales?subject=Offer&body=Hello"});
  ASSERT_TRUE(velmo->WaitForWindow());
  RealSmtpServer::Message message = SendForm(*velmo, 0);
  ASSERT_TRUE(message.found);
  EXPECT_EQ(message.to, std::vector<std::string>{"sales"});
  EXPECT_EQ(message.from, kSender) << "a link leaves From alone";
  EXPECT_EQ(SubjectAndText(0), Texts("Offer", "Hello\r\n"));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

TEST_F(MailLinkLaunch, LaterLaunchEndsAtOnceAndReplacesWhatWasTyped) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "typed@example.org"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "Typed subject"));
  ASSERT_TRUE(EnterMessage(*velmo, {"Typed text that the link replaces."}));

  const auto start = std::chrono::steady_clock::now();
  const ChildProcess::Result later =
      LaunchAgain({"MAILTO:boss@example.org?BODY=New%20text&subject=Second%20try"});
  const auto took = std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(later.Succeeded()) << ChildProcess::Describe(later.status);
  // Bounded for a loaded machine; the benchmark measures the real time.
  EXPECT_LT(took, std::chrono::seconds(10)) << "the later launch must hand over and end, not stay";
  EXPECT_EQ(XdoTool::VisibleWindows(RunningVelmo::kTitle).size(), 1u) << "a second window opened";

  // The hand-over is acknowledged only once the running instance has it,
  // so the send below reads the replaced fields.
  RealSmtpServer::Message message = SendForm(*velmo, 0);
  ASSERT_TRUE(message.found);
  EXPECT_EQ(message.to, std::vector<std::string>{"boss@example.org"});
  EXPECT_EQ(SubjectAndText(0), Texts("Second try", "New text\r\n"));

  // A link without parameters empties Subject and the text.
  ASSERT_TRUE(LaunchAgain({"ignored", "mailto:third@example.org", "mailto:fourth@example.org"}).Succeeded());
  message = SendForm(*velmo, 1);
  ASSERT_TRUE(message.found);
  EXPECT_EQ(message.to, std::vector<std::string>{"third@example.org"}) << "only the first link counts";
  EXPECT_EQ(SubjectAndText(1), Texts("", "\r\n"));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

// Under a window manager, as on a desktop: a link followed while the
// window is minimised must show where the user looks, not fill a hidden
// window.
TEST_F(MailLinkLaunch, ALinkHandedToAMinimisedWindowBringsItBackActive) {
  WindowManager manager;
  ASSERT_TRUE(manager.Running()) << "openbox did not start";
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  const std::string window = XdoTool::WaitForWindow(velmo->Pid(), RunningVelmo::kTitle, kBound);
  ASSERT_FALSE(window.empty());
  auto hidden = [&] {
    return XdoTool::WindowState(window).find("_NET_WM_STATE_HIDDEN") != std::string::npos;
  };
  ASSERT_TRUE(XdoTool::Minimize(window));
  ASSERT_TRUE(Eventually(hidden)) << XdoTool::WindowState(window);

  auto forward = [&] { return !hidden() && XdoTool::ActiveWindow() == window; };
  ASSERT_TRUE(LaunchAgain({"mailto:boss@example.org?subject=Forward"}).Succeeded());
  EXPECT_TRUE(Eventually(forward)) << "state: " << XdoTool::WindowState(window)
                                   << "; active: " << XdoTool::ActiveWindow() << "; Velmo's: " << window;
  EXPECT_EQ(XdoTool::VisibleWindows(RunningVelmo::kTitle), std::vector<std::string>{window});

  // A launch of the desktop's, with its startup notification: the window
  // that answers it says so, for the desktop to end the launch's feedback.
  ASSERT_TRUE(XdoTool::Minimize(window));
  ASSERT_TRUE(Eventually(hidden)) << XdoTool::WindowState(window);
  const std::string launch = "velmo-test-42_TIME0";
  ASSERT_TRUE(LaunchAgain({"mailto:again@example.org"}, {"DESKTOP_STARTUP_ID=" + launch}).Succeeded());
  EXPECT_TRUE(Eventually(forward)) << "state: " << XdoTool::WindowState(window);
  EXPECT_EQ(XdoTool::Property(window, "_NET_STARTUP_ID"), "\"" + launch + "\"");
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
