// SPDX-License-Identifier: MIT
// The desktop notifications of the outbox's sends: a mail that a start
// sends, or that the server refuses for good, is told to the desktop's
// notification service (a real one on a private bus); a failure for now,
// which the outbox tries again, is not. A pass of many mails tells them in
// one notification for the sent and one for the refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/DrainNotice.h"
#include "compose/DraftStore.h"
#include "delivery/Outbox.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/NotificationService.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/TempHome.h"

using namespace std::chrono_literals;

namespace {

using TD = TestDriver;

class OutboxNotification : public ComposeSend {
 protected:
  // Puts a mail to `recipient` at 127.0.0.1 `port` into the outbox, as a
  // session leaves it, with its draft.
  void Queue(uint16 port, const std::string& recipient) {
    Draft form;
    form.id = DraftStore::NewId();
    form.to = recipient.c_str();
    OutboxMail mail;
    mail.draft = DraftStore::Encode(form);
    mail.host = "127.0.0.1";
    mail.port = port;
    mail.sender = kSender;
    mail.recipients = {recipient};
    mail.message = Header(kSender, recipient.c_str(), "Left over", "example.org") + "Hi!\r\n";
    Outbox::Held held;
    ASSERT_EQ(Outbox().Put(mail, &held), B_OK);
  }
  // Starts the program, waits until `over` holds and the start's pass has
  // told the window of a mail, then ends it.
  void RunTheStartsPass(const std::function<bool()>& over) {
    Start();
    Run([&] {
      ASSERT_TRUE(TD::WaitFor(over, 30000));
      ASSERT_TRUE(TD::WaitFor(
          [] {
            StatusBarReading bar;
            TD::ReadStatusBar(kBar, &bar);
            return bar.trailingText.find("A mail left from the last session") == 0;
          },
          10000));
    });
    End();  // the sender's looper has ended: every notification is out
  }
  PrivateSessionBus fBus;
};

// Each notification as the service records it.
std::string Notified(const std::string& summary, const std::string& body) {
  return std::string(R"({"app": "Velmo", "icon": "", "summary": ")") + summary + R"(", "body": ")" + body +
         R"(", "actions": [], "timeout": -1})" + "\n";
}

TEST_F(OutboxNotification, APassOfManyMailsIsToldInOneForTheSentAndOneForTheRefused) {
  RealSmtpServer::Security refusal;
  refusal.refused = "no@example.net";
  RealSmtpServer server(refusal);
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  ASSERT_TRUE(fBus.Running());
  const NotificationService service(fHome.Home());
  ASSERT_TRUE(service.Running());
  for (const char* to :
       {"a@example.net", "no@example.net", "b@example.net", "c@example.net", "no@example.net"})
    Queue(server.Port(), to);
  RunTheStartsPass([] { return Outbox().Names().empty(); });
  const std::string refused =
      "no@example.net: Message error from server: 550 5.1.1 <no@example.net>: "
      "Recipient address rejected";
  EXPECT_EQ(service.Shown(), Notified("3 mails sent", R"(a@example.net\nb@example.net\nc@example.net)") +
                                 Notified("2 mails not sent", refused + "\\n" + refused));
}

TEST_F(OutboxNotification, ASentOrRefusedMailIsToldToTheDesktop) {
  BNetEndpoint::SetDefaultTimeouts(2s, 300ms);
  struct Case {
    const char* what;
    SmtpScript script;
    bool closedPort;
    const char* shown;  // the record's summary and body; "" for none
  };
  const Case cases[] = {
      {"sent", SmtpScript::Successful(), false, R"("summary": "Mail sent", "body": "you@example.net")"},
      {"refused for good",
       SmtpScript::SuccessfulUntil(SmtpScript::kRcptTo)
           .Send("550 5.1.1 <you@example.net> unknown\r\n")
           .AwaitLine(),
       false,
       R"("summary": "Mail not sent", "body": "you@example.net: Message error from server: 550 5.1.1 <you@example.net> unknown")"},
      {"failed for now", {}, true, ""},
  };
  ASSERT_TRUE(fBus.Running());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NotificationService service(fHome.Home());
    ASSERT_TRUE(service.Running());
    ScriptedSmtpServer server(c.script);
    const RefusingPort refusing;
    Queue(c.closedPort ? refusing.Port() : server.Port(), "you@example.net");
    RunTheStartsPass([] { return true; });
    const std::string shown = service.Shown();
    if (*c.shown) {
      EXPECT_EQ(shown, std::string(R"({"app": "Velmo", "icon": "", )") + c.shown +
                           R"(, "actions": [], "timeout": -1})" + "\n");
    } else {
      EXPECT_EQ(shown, "");
    }
    for (const std::string& name : Outbox().Names()) {
      Outbox::Held held;
      OutboxMail left;
      if (Outbox().Take(name, &held, &left) == B_OK) Outbox().Remove(&held);
    }
  }
}

// Past the most it names, the last line counts the rest.
TEST(DrainNoticeTest, PastTheMostNamedALastLineCountsTheRest) {
  const TempHome home;
  const PrivateSessionBus bus;
  ASSERT_TRUE(bus.Running());
  const NotificationService service(home.Home());
  ASSERT_TRUE(service.Running());
  DrainNotice notice;
  std::string named;
  for (size_t i = 0; i < DrainNotice::kMostNamed + 3; i++) {
    const std::string to = "to" + std::to_string(i) + "@example.net";
    notice.Refused(to, "Message error from server: 550 no");
    if (i < DrainNotice::kMostNamed) named += to + ": Message error from server: 550 no\\n";
  }
  notice.Show();
  EXPECT_EQ(service.Shown(),
            Notified(std::to_string(DrainNotice::kMostNamed + 3) + " mails not sent", named + "and 3 more"));
  notice.Show();
  EXPECT_EQ(service.Shown(),
            Notified(std::to_string(DrainNotice::kMostNamed + 3) + " mails not sent", named + "and 3 more"))
      << "shown once: the notice forgets what it showed";
}

}  // namespace
