// A send through VelmoConnection to Debian's aiosmtpd, checking what the
// server stored.
#include <gtest/gtest.h>

#include "delivery/VelmoConnection.h"
#include "tests/support/RealSmtpServer.h"

TEST(RealServer, StoresExactlyTheSubjectLineAnEmptyLineAndTheBody) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  VelmoConnection c("127.0.0.1", server.Port());
  ASSERT_TRUE(c.Exists() && c.Worked() && c.Create() && c.Connect());
  ASSERT_GT(c.ReceiveData(), 0);
  EXPECT_TRUE(c.IsRecvSuccess("220"));
  EXPECT_TRUE(c.Identify());
  EXPECT_TRUE(c.SendExpd("sender@example.org"));
  EXPECT_TRUE(c.SendDest("<rcpt@example.net>"));
  EXPECT_TRUE(c.SendData("Caf\xC3\xA9 report", "First line\n.dotted line\n\nlast"));
  EXPECT_TRUE(c.Quit());

  RealSmtpServer::Message stored = server.WaitForMessage(0);
  ASSERT_TRUE(stored.found);
  EXPECT_EQ(stored.data, "Subject: Caf\xC3\xA9 report\r\n\r\nFirst line\r\n.dotted line\r\n\r\nlast\r\n");
  EXPECT_EQ(stored.helo, "velmo.localdomain");
  EXPECT_EQ(stored.from, "sender@example.org");
  EXPECT_EQ(stored.to, std::vector<std::string>{"rcpt@example.net"});
}
