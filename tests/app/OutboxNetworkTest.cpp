// SPDX-License-Identifier: MIT
// The outbox's sender in a network namespace of the test's own, whose
// loopback link is down: a real server (aiosmtpd) listens there, but no
// connection gets through. The sender's first try fails, and its next
// wait is far off; bringing the link up, as a network coming back does,
// sends the mail at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/OutboxSender.h"
#include "common/CommandCodes.h"
#include "delivery/Outbox.h"
#include "tests/support/Eventually.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace {

TEST(OutboxNetwork, TheNetworkComingBackSendsWhatWaitsAtOnce) {
  std::string why;
  if (!NetworkNamespace::Enter(&why)) GTEST_SKIP() << why;
  TempHome home;
  // The next wait after the failed try: an hour, far past the test.
  setenv(OutboxSender::kFirstRetryVariable, "3600000", 1);
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "no aiosmtpd";
  OutboxMail mail;
  mail.host = "127.0.0.1";
  mail.port = server.Port();
  mail.sender = "me@example.org";
  mail.recipients = {"you@example.net"};
  mail.message = "From: me@example.org\r\nTo: you@example.net\r\nSubject: back\r\n\r\nHi!\r\n";
  {
    Outbox::Held held;
    ASSERT_EQ(Outbox().Put(mail, &held), B_OK);
  }
  const std::string file = Outbox().Folder() + "/new/" + Outbox().Names().at(0);

  OutboxSender* sender = new OutboxSender(BMessenger());
  ASSERT_EQ(sender->Run(), B_OK);
  sender->PostMessage(MSG_SEND_OUTBOX);
  ASSERT_TRUE(Eventually([&] {
    return UserXattr(file, "user.velmo.failure") == "Connection to host failed";
  })) << "the first try did not fail as a try without a network does";

  ASSERT_TRUE(NetworkNamespace::SetLoopback(true));
  const RealSmtpServer::Message message = server.WaitForMessage(0, NetworkWatch::kLongestBurst * 5);
  ASSERT_TRUE(message.found) << "not sent when the network came back";
  EXPECT_EQ(message.data, mail.message);
  EXPECT_TRUE(Eventually([] { return Outbox().Names().empty(); }));
  ASSERT_TRUE(sender->Lock());
  sender->Quit();
}

}  // namespace
