// SPDX-License-Identifier: MIT
// A person types a mail into the real velmo window under a real X server
// and sends it to a real SMTP server; the server must store exactly what
// was typed, and the window must end the way the send went.
#include <filesystem>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/app/BMessage.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/XdoTool.h"

namespace {

// Drives the velmo window through the desktop helpers and judges each run from outside: by the
// mail the SMTP server stored, the end and colour of the bar, the exit status and the settings
// file. The tests wait for the window before they touch it, and those that send set the port
// before they press a send button. A stored mail is parsed only once the server has reported it.
// Settings are read only after the process has ended.
class ComposeWindow : public DesktopTest {};

// The settings file that velmo leaves, decoded.
BMessage StoredSettings(const TempHome& home) {
  const std::string bytes = home.ReadFile(".config/Velmo.cf");
  BMessage settings;
  // Not an ASSERT, which cannot be used in a function that returns a value: after a failed decode
  // the caller still gets a message and goes on.
  EXPECT_EQ(settings.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK) << bytes.size() << " bytes";
  EXPECT_EQ(settings.what, MSG_SETTINGS);
  return settings;
}

TEST_F(ComposeWindow, TypedMailReachesTheServerAsTypedAndTheBarEndsInTheSuccessColour) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kFromField, "Jan Kowalski <jan@example.org>"));
  ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org, Bo <bo@example.net>"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "Greetings from Xvfb"));
  ASSERT_TRUE(EnterMessage(*velmo, {"First line", "Second line, with a comma."}));
  ASSERT_TRUE(UsePort(*velmo, SmtpPort()));
  ASSERT_TRUE(Press(*velmo, kSendButton));

  RealSmtpServer::Message message = Received(0);
  ASSERT_TRUE(message.found) << "no mail reached the server";
  EXPECT_EQ(message.from, "jan@example.org");
  EXPECT_EQ(message.to, (std::vector<std::string>{"you@example.org", "bo@example.net"}));
  EXPECT_EQ(message.helo, "velmo.localdomain");
  const ParsedMail parsed = ParsedMail::Read(StoredFile(0));
  EXPECT_EQ(parsed.defects, std::vector<std::string>{});
  // The whole list is compared in order, so a header that is added, lost, repeated or moved fails
  // the test.
  EXPECT_EQ(parsed.Names(),
            (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_EQ(parsed.Header("From"), "Jan Kowalski <jan@example.org>");
  EXPECT_EQ(parsed.Header("To"), "you@example.org, Bo <bo@example.net>");
  EXPECT_EQ(parsed.Header("Subject"), "Greetings from Xvfb");
  // The identifier's left part differs from mail to mail, so only its end is checked: the domain
  // of the sender typed above.
  EXPECT_NE(parsed.Header("Message-ID").find("@example.org>"), std::string::npos)
      << parsed.Header("Message-ID");
  EXPECT_NE(parsed.Header("Date"), "");
  EXPECT_EQ(parsed.charset, "utf-8") << "a first start chooses UTF-8";
  EXPECT_EQ(parsed.content, "First line\r\nSecond line, with a comma.\r\n");

  EXPECT_TRUE(WaitForBar(*velmo, BarEnd::kEnd, kSuccessColour)) << "a full bar in the success colour";
  // The bar fills after QUIT: by then a second copy would be stored.
  EXPECT_FALSE(std::filesystem::exists(StoredFile(1))) << "stored once, for both recipients";
  EXPECT_NE(KeepScreenshot(*velmo), "") << "no screenshot";
  // A wait of zero only polls: no status means that the process still runs, here after the bar has
  // shown success.
  EXPECT_EQ(velmo->Process().Wait(Milliseconds(0)), std::nullopt) << "a plain send must not end the program";
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

TEST_F(ComposeWindow, TypedMailGoesThroughStartTlsAndLoginAsTheAccountSays) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Ready()) << "openssl could not make the certificates";
  RealSmtpServer::Security security;
  security.certificate = certificates.ServerCertificate();
  security.key = certificates.ServerKey();
  security.user = "me@provider.example";
  security.password = "correct horse";
  RealSmtpServer provider(security);
  ASSERT_NE(provider.Port(), 0);
  // Both accounts share a host; port, TLS, trust file and login stand in the provider account
  // alone. The STARTTLS and AUTH lines checked below can therefore come only from that account's
  // settings. The sender is named only in the default account.
  Home().WriteFile(".config/msmtp/config",
                   std::string("account default\nhost ") + kServerHost + "\nfrom " + kSender +
                       "\n\naccount provider\nhost " + kServerHost + "\nport " +
                       std::to_string(provider.Port()) + "\ntls on\ntls_trust_file " + certificates.CaFile() +
                       "\nauth on\nuser me@provider.example\npassword \"correct horse\"\n");
  // A file with a password is the user's alone, or msmtp and Velmo refuse it.
  std::filesystem::permissions(Home().Home() + "/.config/msmtp/config",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "Through TLS"));
  ASSERT_TRUE(EnterMessage(*velmo, {"Sent over STARTTLS", "after a login."}));
  ASSERT_TRUE(UsePort(*velmo, provider.Port()));
  ASSERT_TRUE(Press(*velmo, kSendButton));

  RealSmtpServer::Message message = provider.WaitForMessage(0);
  ASSERT_TRUE(message.found) << "no mail reached the server";
  EXPECT_EQ(message.from, kSender);
  // This mail went to the server made in this test, so it is read from that server's folder.
  const ParsedMail parsed = ParsedMail::Read(provider.Folder() + "/0.eml");
  ASSERT_TRUE(parsed.parsed);
  EXPECT_EQ(parsed.defects, std::vector<std::string>{});
  EXPECT_EQ(parsed.Names(),
            (std::vector<std::string>{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_EQ(parsed.Header("To"), "you@example.org");
  EXPECT_EQ(parsed.Header("Subject"), "Through TLS");
  EXPECT_EQ(parsed.content, "Sent over STARTTLS\r\nafter a login.\r\n");
  const std::vector<std::string> lines = provider.Lines();
  // Fatal, because the checks below read the first four lines by index.
  ASSERT_GE(lines.size(), 4u);
  // What the server offered before TLS no longer counts once the connection is encrypted, so the
  // client has to greet again. These three exact lines also prove that no login was tried before
  // STARTTLS.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain"}));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // credentials after it are not compared.
  EXPECT_EQ(lines[3].rfind("AUTH PLAIN ", 0), 0u) << lines[3];
  EXPECT_TRUE(WaitForBar(*velmo, BarEnd::kEnd, kSuccessColour)) << "a full bar in the success colour";
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

TEST_F(ComposeWindow, SendAndQuitStaysAfterAFailureAndEndsAfterASuccess) {
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Enter(*velmo, kToField, "you@example.org"));
  ASSERT_TRUE(Enter(*velmo, kSubjectField, "Second attempt"));
  ASSERT_TRUE(EnterMessage(*velmo, {"Kept after the failure."}));

  ASSERT_TRUE(UsePort(*velmo, refusing.Port()));
  ASSERT_TRUE(Press(*velmo, kSendAndQuitButton));
  // The failed end has to be seen first: a process that is still running in the middle of a send
  // would prove nothing in the check below.
  ASSERT_TRUE(WaitForBar(*velmo, BarEnd::kStart, kFailureColour));
  EXPECT_EQ(velmo->Process().Wait(Milliseconds(0)), std::nullopt) << "a failed send must not end the program";

  // Only the port is corrected: the rest of the form is what was typed.
  ASSERT_TRUE(UsePort(*velmo, SmtpPort()));
  ASSERT_TRUE(Press(*velmo, kSendAndQuitButton));
  // No signal is sent here: the process has to end by itself within the bound, as the button
  // promises after a success.
  const ChildProcess::Status status = velmo->Process().Wait(kBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  RealSmtpServer::Message message = Received(0);
  ASSERT_TRUE(message.found);
  const ParsedMail parsed = ParsedMail::Read(StoredFile(0));
  EXPECT_EQ(parsed.Header("Subject"), "Second attempt");
  EXPECT_EQ(parsed.content, "Kept after the failure.\r\n");
  BRect frame;
  // Only the presence of the frame is checked; the tests below compare its values.
  EXPECT_EQ(StoredSettings(Home()).FindRect(kWindowFrameKey.name, &frame), B_OK);
}

TEST_F(ComposeWindow, SigtermEndsCleanlyAndTheNextStartOpensWhereTheWindowWasMoved) {
  // Lives outside the block because the place measured in the first run is what the second run is
  // compared with.
  XdoTool::Geometry moved;
  {
    std::unique_ptr<RunningVelmo> velmo = StartVelmo();
    ASSERT_TRUE(velmo->WaitForWindow());
    const XdoTool::Geometry initial = XdoTool::WindowGeometry(velmo->Window());
    EXPECT_EQ(initial, (XdoTool::Geometry{30, 40, 466, 499})) << "the default frame";
    ASSERT_TRUE(XdoTool::MoveWindow(velmo->Window(), 210, 160));
    // The move takes effect some time after the request, so the geometry is polled. Each poll
    // overwrites the variable, which leaves the last place seen for the failure text and the final
    // comparison.
    ASSERT_TRUE(Eventually([&] {
      moved = XdoTool::WindowGeometry(velmo->Window());
      return moved.x == 210 && moved.y == 160;
    })) << "the window stays at "
        << moved.x << ", " << moved.y;
    const ChildProcess::Status status = velmo->Terminate();
    // Fatal, since the rest of the test depends on the settings that this ending leaves behind.
    ASSERT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  }
  BRect frame;
  ASSERT_EQ(StoredSettings(Home()).FindRect(kWindowFrameKey.name, &frame), B_OK);
  // A BRect includes its right and bottom edges, so its width is one less than the pixel count:
  // 466 by 499 pixels at 210, 160 give right 675 and bottom 658.
  EXPECT_EQ(frame, BRect(210, 160, 210 + 465, 160 + 498));

  std::unique_ptr<RunningVelmo> again = StartVelmo();
  ASSERT_TRUE(again->WaitForWindow());
  // Compares size as well as position, both as the X server reports them.
  EXPECT_EQ(XdoTool::WindowGeometry(again->Window()), moved);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(again->Terminate()));
}

TEST_F(ComposeWindow, FileQuitEndsCleanlyAndSavesTheSettings) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(ChooseQuit(*velmo));
  // The menu item alone must end the process, so this waits and sends no signal.
  const ChildProcess::Status status = velmo->Process().Wait(kBound);
  EXPECT_TRUE(ChildProcess::ExitedCleanly(status)) << ChildProcess::Describe(status);
  BRect frame;
  EXPECT_EQ(StoredSettings(Home()).FindRect(kWindowFrameKey.name, &frame), B_OK);
  // The default frame of 466 by 499 pixels at 30, 40, with inclusive edges: 30 + 465 = 495 and 40
  // + 498 = 538.
  EXPECT_EQ(frame, BRect(30, 40, 495, 538));
}

}  // namespace
