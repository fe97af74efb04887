// SPDX-License-Identifier: MIT
// The desktop notifications of the outbox's sends: a mail that a start
// sends, or that the server refuses for good, is told to the desktop's
// notification service (a real one on a private bus); a failure for now,
// which the outbox tries again, is not.
#include <gtest/gtest.h>

#include <string>

#include "delivery/Outbox.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/NotificationService.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"

using namespace std::chrono_literals;

namespace {

using TD = TestDriver;

class OutboxNotification : public ComposeSend {
 protected:
  PrivateSessionBus fBus;
};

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
       false, R"("summary": "Mail not sent", "body": "Message error from server: 550 5.1.1 <you@example.net> unknown")"},
      {"failed for now", {}, true, ""},
  };
  ASSERT_TRUE(fBus.Running());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NotificationService service(fHome.Home());
    ASSERT_TRUE(service.Running());
    ScriptedSmtpServer server(c.script);
    const RefusingPort refusing;
    OutboxMail mail;
    mail.host = "127.0.0.1";
    mail.port = c.closedPort ? refusing.Port() : server.Port();
    mail.sender = kSender;
    mail.recipients = {"you@example.net"};
    mail.message = Header(kSender, "you@example.net", "Left over", "example.org") + "Hi!\r\n";
    {
      Outbox::Held held;
      ASSERT_EQ(Outbox().Put(mail, &held), B_OK);
    }
    Start();
    Run([&] {
      ASSERT_TRUE(TD::WaitFor(
          [] {
            StatusBarReading bar;
            TD::ReadStatusBar(kBar, &bar);
            return bar.trailingText.find("A mail left from the last session") == 0;
          },
          10000));
    });
    End();  // the sender's looper has ended: every notification is out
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

}  // namespace
