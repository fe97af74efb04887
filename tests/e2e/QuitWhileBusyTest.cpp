// SPDX-License-Identifier: MIT
// The real velmo asked to end while its window is busy: an alert open, a
// send hanging on a server that stops answering. The system's request
// (SIGTERM, as at logout) and File > Quit must end it within seconds,
// saving the settings, and a link handed over meanwhile must not be lost.
#include <signal.h>

#include <filesystem>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/XdoTool.h"

namespace {

// Long next to the few seconds that ending may take on a loaded machine,
// short next to the five minutes a reply may take.
constexpr std::chrono::seconds kEndBound{20};

class QuitWhileBusy : public DesktopTest {
 protected:
  // A form ready to send to `port`.
  static ::testing::AssertionResult FillForm(const RunningVelmo& velmo, uint16 port) {
    if (::testing::AssertionResult typed = Enter(velmo, kToField, "you@example.org"); !typed) return typed;
    if (::testing::AssertionResult typed = Enter(velmo, kSubjectField, "Busy"); !typed) return typed;
    return UsePort(velmo, port);
  }
  // Waits until the server-error alert shows beside the main window.
  static bool AlertOpen(RunningVelmo& velmo) {
    return Eventually([&] { return XdoTool::VisibleWindowsOf(velmo.Pid()).size() == 2; });
  }
  // Starts velmo and a send to `server` (Hanging), and waits until the
  // server has its HELO.
  ::testing::AssertionResult StartHangingSend(ScriptedSmtpServer& server,
                                              std::unique_ptr<RunningVelmo>* velmo) {
    *velmo = StartVelmo();
    if (::testing::AssertionResult shown = (*velmo)->WaitForWindow(); !shown) return shown;
    if (::testing::AssertionResult filled = FillForm(**velmo, server.Port()); !filled) return filled;
    if (::testing::AssertionResult pressed = Press(**velmo, kSendButton); !pressed) return pressed;
    if (!Eventually([&] { return server.ReceivedSoFar().find("HELO") != std::string::npos; }))
      return ::testing::AssertionFailure() << "the send did not reach the server";
    return ::testing::AssertionSuccess();
  }
  BRect StoredFrame() const {
    const std::string bytes = Home().ReadFile(".config/Velmo.cf");
    BMessage settings;
    BRect frame(-1, -1, -1, -1);
    if (settings.Unflatten(bytes.data(), ssize_t(bytes.size())) == B_OK)
      settings.FindRect(kWindowFrameKey.name, &frame);
    return frame;
  }
};

// Greets, takes HELO, and then refuses the sender: the send ends in the
// server-error alert.
SmtpScript Refusing() {
  return SmtpScript()
      .Send("220 ready\r\n")
      .AwaitLine()
      .Send("250 hello\r\n")
      .AwaitLine()
      .Send("550 no such sender\r\n")
      .Pause(std::chrono::minutes(3));
}

// Greets, takes HELO, and answers nothing more.
SmtpScript Hanging() { return SmtpScript().Send("220 ready\r\n").AwaitLine().Pause(std::chrono::minutes(3)); }

TEST_F(QuitWhileBusy, SigtermDuringAnAlertEndsAtOnceAndKeepsTheMovedFrame) {
  ScriptedSmtpServer server(Refusing());
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(XdoTool::MoveWindow(velmo->Window(), 200, 150));
  ASSERT_TRUE(Eventually([&] { return XdoTool::WindowGeometry(velmo->Window()).x == 200; }));
  ASSERT_TRUE(FillForm(*velmo, server.Port()));
  ASSERT_TRUE(Press(*velmo, kSendButton));
  ASSERT_TRUE(AlertOpen(*velmo)) << "no server-error alert";

  const ChildProcess::Status status = velmo->Terminate(kEndBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  EXPECT_EQ(StoredFrame(), BRect(200, 150, 200 + 465, 150 + 498));
}

TEST_F(QuitWhileBusy, SigtermDuringAHangingSendEndsAtOnce) {
  ScriptedSmtpServer server(Hanging());
  std::unique_ptr<RunningVelmo> velmo;
  ASSERT_TRUE(StartHangingSend(server, &velmo));

  const ChildProcess::Status status = velmo->Terminate(kEndBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  EXPECT_EQ(StoredFrame(), BRect(30, 40, 495, 538)) << "the settings are saved";
}

TEST_F(QuitWhileBusy, FileQuitDuringAHangingSendEndsTheSendAndQuits) {
  ScriptedSmtpServer server(Hanging());
  std::unique_ptr<RunningVelmo> velmo;
  ASSERT_TRUE(StartHangingSend(server, &velmo));

  ASSERT_TRUE(ChooseQuit(*velmo));
  const ChildProcess::Status status = velmo->Process().Wait(kEndBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
}

TEST_F(QuitWhileBusy, LinkHandedOverWhileTheInstanceQuitsOpensInTheNextOne) {
  ScriptedSmtpServer server(Refusing());
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(FillForm(*velmo, server.Port()));
  ASSERT_TRUE(Press(*velmo, kSendButton));
  ASSERT_TRUE(AlertOpen(*velmo)) << "no server-error alert";

  // The quit has begun once the instance stops listening; a launch from
  // then on must not be acknowledged by it and dropped.
  const std::string socket = Home().RuntimeDir() + "/application_x-vnd.Velmo.socket";
  ASSERT_EQ(kill(velmo->Pid(), SIGTERM), 0);
  ASSERT_TRUE(Eventually([&] { return !std::filesystem::exists(socket); })) << "the instance still listens";
  std::unique_ptr<RunningVelmo> later = StartVelmo({"mailto:late@example.org?subject=After%20the%20quit"});
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Process().Wait(kEndBound)));

  const ChildProcess::Status ended = later->Process().Wait(Milliseconds(0));
  ASSERT_EQ(ended, std::nullopt) << "the launch ended (" << ChildProcess::Describe(ended)
                                 << ") although no instance showed its link";
  ASSERT_TRUE(later->WaitForWindow()) << "the launch became no instance";
  ASSERT_TRUE(UsePort(*later, SmtpPort()));
  ASSERT_TRUE(Press(*later, kSendButton));
  RealSmtpServer::Message message = Received(0);
  ASSERT_TRUE(message.found);
  EXPECT_EQ(message.to, std::vector<std::string>{"late@example.org"});
  const ParsedMail parsed = ParsedMail::Read(StoredFile(0));
  EXPECT_EQ(parsed.Header("Subject"), "After the quit");
  EXPECT_EQ(parsed.content, "\r\n");
  EXPECT_TRUE(ChildProcess::ExitedCleanly(later->Terminate()));
}

}  // namespace
