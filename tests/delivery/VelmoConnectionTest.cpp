// SPDX-License-Identifier: MIT
// SMTP transcripts: each test scripts the server's replies and checks the
// exact bytes the client sent.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "delivery/VelmoConnection.h"
#include "tests/support/HeldResolver.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"

using namespace std::chrono_literals;

namespace {

const char kGreeting[] = "220 test.example ESMTP ready\r\n";
const char kHelo[] = "HELO velmo.localdomain\r\n";

// A connection to server, through the steps before the greeting.
std::unique_ptr<VelmoConnection> Open(ScriptedSmtpServer& server) {
  auto connection = std::make_unique<VelmoConnection>("127.0.0.1", server.Port());
  EXPECT_TRUE(connection->Exists() && connection->Worked());
  EXPECT_TRUE(connection->Create());
  EXPECT_TRUE(connection->Connect());
  return connection;
}

struct Mail {
  const char* sender = "me@example.org";
  const char* recipient = "you@example.net";
  const char* header = "Subject: Hello\r\n\r\n";
  const char* body = "Hi!";
  bool quotedPrintable = false;
};

// Plays a whole send in the caller's order, as far as it goes, and closes
// the connection. Returns how many of greeting, HELO, MAIL FROM, RCPT TO,
// DATA and QUIT succeeded before the first failure; *closed tells whether
// the server had closed the connection before the last reply's end.
int Send(ScriptedSmtpServer& server, const Mail& mail, BString* lastReply = nullptr, bool* closed = nullptr) {
  auto c = Open(server);
  int passed = 0;
  if (c->ReceiveData() >= 0 && ++passed && c->Identify() && ++passed && c->SendExpd(mail.sender) &&
      ++passed && c->SendDest(mail.recipient) && ++passed &&
      c->SendData(mail.header, mail.body, mail.quotedPrintable) && ++passed && c->Quit())
    ++passed;
  if (lastReply) *lastReply = c->LastReply();
  if (closed) *closed = c->ServerClosed();
  return passed;
}

// What the client sends for mail up to the end of its DATA command.
std::string Envelope(const Mail& mail = {}) {
  return std::string(kHelo) + "MAIL FROM:<" + mail.sender + ">\r\nRCPT TO:<" + mail.recipient +
         ">\r\nDATA\r\n";
}

class ShortWaits : public ::testing::Test {
 protected:
  void SetUp() override { BNetEndpoint::SetDefaultTimeouts(2s, 300ms); }
  void TearDown() override {
    BNetEndpoint::SetDefaultTimeouts(BNetEndpoint::kConnectTimeout, BNetEndpoint::kReceiveTimeout);
  }
};

}  // namespace

TEST(VelmoConnection, WholeExchangeByteForByte) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  Mail mail;
  mail.body = "line one\n.dot";
  BString last;
  EXPECT_EQ(Send(server, mail, &last), 6);
  EXPECT_STREQ(last.String(), "221 2.0.0 Bye\r\n");
  EXPECT_EQ(server.Received(),
            "HELO velmo.localdomain\r\n"
            "MAIL FROM:<me@example.org>\r\n"
            "RCPT TO:<you@example.net>\r\n"
            "DATA\r\n"
            "Subject: Hello\r\n"
            "\r\n"
            "line one\r\n"
            "..dot\r\n"
            ".\r\n"
            "QUIT\r\n");
}

TEST(VelmoConnection, ReplyTestsCompareTheFirstThreeBytes) {
  struct Case {
    const char* reply;
    const char* code;
    bool passes;
  };
  const Case cases[] = {
      {"250 ok\r\n", "250", true},       {"250-first\r\n250 last\r\n", "250", true},
      {"250\r\n", "250", true},          {"251 forwarded\r\n", "250", false},
      {"354 go ahead\r\n", "354", true}, {"221 bye\r\n", "221", true},
      {"25\r\n", "25", false},  // too short for any code of three
      {"550 no\r\n", "250", false},
  };
  for (const Case& c : cases) {
    ScriptedSmtpServer server(SmtpScript().Send(c.reply).Close());
    auto connection = Open(server);
    EXPECT_GT(connection->ReceiveData(), 0) << c.reply;
    EXPECT_STREQ(connection->LastReply().String(), c.reply);
    EXPECT_EQ(connection->IsRecvSuccess(c.code), c.passes) << c.reply << " against " << c.code;
  }
}

TEST(VelmoConnection, UnresolvedHostRefusedConnectionAndNoSocket) {
  VelmoConnection unresolved("no-such-host.invalid", 25);
  EXPECT_FALSE(unresolved.Worked());
  EXPECT_FALSE(unresolved.Exists());

  const RefusingPort closedPort;
  VelmoConnection refused("127.0.0.1", closedPort.Port());
  EXPECT_TRUE(refused.Exists() && refused.Worked());
  EXPECT_TRUE(refused.Create());
  EXPECT_FALSE(refused.Connect());
  EXPECT_FALSE(refused.Worked());

  // No descriptor left to make a socket with.
  rlimit saved;
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit none = saved;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_NOFILE, &none);
  VelmoConnection noSocket("127.0.0.1", 25);
  const bool created = noSocket.Create();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(created);
  EXPECT_FALSE(noSocket.Worked());
}

TEST(VelmoConnection, AServerNameThatNeverResolvesFailsWithinTheConnectTimeout) {
  const BNetEndpoint::Milliseconds connect = BNetEndpoint::DefaultConnectTimeout();
  const BNetEndpoint::Milliseconds receive = BNetEndpoint::DefaultReceiveTimeout();
  BNetEndpoint::SetDefaultTimeouts(300ms, receive);
  HeldResolver held;
  NameLookup::SetResolver(held.Resolver());
  const auto start = std::chrono::steady_clock::now();
  VelmoConnection connection("never.example", 25);
  const auto waited = std::chrono::steady_clock::now() - start;
  NameLookup::SetResolver({});
  held.Release();
  BNetEndpoint::SetDefaultTimeouts(connect, receive);
  EXPECT_FALSE(connection.Worked());
  EXPECT_FALSE(connection.Exists());
  EXPECT_LT(waited, 30s);  // the resolver holds a lookup without a bound for a minute
  EXPECT_EQ(held.Ended().wait_for(1min), std::future_status::ready);
}

TEST(VelmoConnection, RefusalKeepsTheServersReplyAndSendsNoQuit) {
  ScriptedSmtpServer server(SmtpScript()
                                .Send(kGreeting)
                                .AwaitLine()
                                .Send("250 hi\r\n")
                                .AwaitLine()
                                .Send("250 ok\r\n")
                                .AwaitLine()
                                .Send("550 5.1.1 No such user\r\n"));
  BString last;
  EXPECT_EQ(Send(server, Mail(), &last), 3);
  EXPECT_STREQ(last.String(), "550 5.1.1 No such user\r\n");
  EXPECT_EQ(server.Received(),
            std::string(kHelo) + "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\n");
}

TEST(VelmoConnection, RefusedDataOrMessage) {
  struct Case {
    const char* dataReply;
    const char* messageReply;
    int passed;
  };
  const Case cases[] = {
      {"554 no data\r\n", nullptr, 4},
      {"354 go\r\n", "552 too big\r\n", 4},
  };
  for (const Case& c : cases) {
    SmtpScript script = SmtpScript()
                            .Send(kGreeting)
                            .AwaitLine()
                            .Send("250 a\r\n")
                            .AwaitLine()
                            .Send("250 b\r\n")
                            .AwaitLine()
                            .Send("250 c\r\n")
                            .AwaitLine()
                            .Send(c.dataReply);
    if (c.messageReply) script.AwaitDataEnd().Send(c.messageReply);
    ScriptedSmtpServer server(script);
    BString last;
    EXPECT_EQ(Send(server, Mail(), &last), c.passed);
    EXPECT_STREQ(last.String(), c.messageReply ? c.messageReply : c.dataReply);
    const std::string message = c.messageReply ? "Subject: Hello\r\n\r\nHi!\r\n.\r\n" : "";
    EXPECT_EQ(server.Received(), Envelope() + message);
  }
}

TEST(VelmoConnection, ServerThatClosesAfterTheGreeting) {
  ScriptedSmtpServer server(SmtpScript().Send(kGreeting).Close());
  BString last;
  EXPECT_EQ(Send(server, Mail(), &last), 1);  // HELO meets the close, or a reset when it came first
  EXPECT_STREQ(last.String(), kGreeting);
}

TEST(VelmoConnection, ServerThatClosesAtOnceGivesAnEmptyGreeting) {
  ScriptedSmtpServer server(SmtpScript().EndOutput());
  auto c = Open(server);
  EXPECT_EQ(c->ReceiveData(), B_CONNECTION_CLOSED);
  EXPECT_TRUE(c->ServerClosed());
  EXPECT_FALSE(c->Worked());
  EXPECT_FALSE(c->Identify());  // nothing ever stored to pass the test
  EXPECT_STREQ(c->LastReply().String(), "");
}

TEST(VelmoConnection, ServerThatEndsItsStreamAfterHeloFailsAtMailFrom) {
  ScriptedSmtpServer server(SmtpScript().Send(kGreeting).AwaitLine().Send("250 hi\r\n").EndOutput());
  BString last;
  bool closed = false;
  EXPECT_EQ(Send(server, Mail(), &last, &closed), 2);
  EXPECT_TRUE(closed);
  EXPECT_STREQ(last.String(), "250 hi\r\n");
  EXPECT_EQ(server.Received(), std::string(kHelo) + "MAIL FROM:<me@example.org>\r\n");
}

// A server that reads a command and closes the connection before its
// whole reply fails that command: the previous reply is never judged
// again, and nothing more is sent.
TEST(VelmoConnection, ServerThatClosesAfterACommandFailsThatCommand) {
  const std::string message = "Subject: Hello\r\n\r\nHi!\r\n.\r\n";
  struct Case {
    SmtpScript::Command command;
    const char* partial;  // what of the reply comes before the close
    int passed;
    const char* last;  // the reply kept
    std::string received;
  };
  const Case cases[] = {
      {SmtpScript::kHelo, "", 1, "220 test.example ESMTP ready\r\n", kHelo},
      {SmtpScript::kMailFrom, "", 2, "250 test.example\r\n",
       std::string(kHelo) + "MAIL FROM:<me@example.org>\r\n"},
      {SmtpScript::kMailFrom, "250 2.1.0 Ok", 2, "250 2.1.0 Ok",
       std::string(kHelo) + "MAIL FROM:<me@example.org>\r\n"},
      {SmtpScript::kRcptTo, "", 3, "250 2.1.0 Ok\r\n",
       std::string(kHelo) + "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\n"},
      {SmtpScript::kRcptTo, "250-first line\r\n", 3, "250-first line\r\n",
       std::string(kHelo) + "MAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\n"},
      {SmtpScript::kData, "", 4, "250 2.1.5 Ok\r\n", Envelope()},
      {SmtpScript::kMessage, "", 4, "354 End data with <CR><LF>.<CR><LF>\r\n", Envelope() + message},
      {SmtpScript::kQuit, "", 5, "250 2.0.0 Ok: queued\r\n", Envelope() + message + "QUIT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    ScriptedSmtpServer server(SmtpScript::SuccessfulUntil(c.command).Send(c.partial).Close());
    BString last;
    bool closed = false;
    EXPECT_EQ(Send(server, Mail(), &last, &closed), c.passed);
    EXPECT_TRUE(closed);
    EXPECT_STREQ(last.String(), c.last);
    EXPECT_EQ(server.Received(), c.received);
  }
}

TEST(VelmoConnection, ServerThatResetsAfterHeloFailsAtMailFrom) {
  // Whether MAIL FROM's send or its receive meets the reset, the step fails.
  ScriptedSmtpServer server(SmtpScript().Send(kGreeting).AwaitLine().Send("250 hi\r\n").Reset());
  BString last;
  EXPECT_EQ(Send(server, Mail(), &last), 2);
  EXPECT_STREQ(last.String(), "250 hi\r\n");
}

TEST_F(ShortWaits, SilentServerFailsTheWaitingStep) {
  {
    ScriptedSmtpServer mute{SmtpScript()};
    auto c = Open(mute);
    EXPECT_EQ(c->ReceiveData(), B_TIMED_OUT);
    EXPECT_FALSE(c->Worked());
  }
  ScriptedSmtpServer server(SmtpScript().Send(kGreeting));
  BString last;
  EXPECT_EQ(Send(server, Mail(), &last), 1);
  EXPECT_STREQ(last.String(), kGreeting);
  EXPECT_EQ(server.Received(), kHelo);
}

TEST_F(ShortWaits, ReplyCutShortByASilentServerIsAFailure) {
  ScriptedSmtpServer server(SmtpScript().Send("220-first line\r\n220-second"));
  auto c = Open(server);
  EXPECT_EQ(c->ReceiveData(), B_TIMED_OUT);
  EXPECT_FALSE(c->Worked());
  EXPECT_STREQ(c->LastReply().String(), "220-first line\r\n220-second");  // shown to the user
}

TEST_F(ShortWaits, TheReplyWaitBoundsTheWholeReply) {
  // A continuation line every 50 ms: each one comes well within the
  // 300 ms wait, the whole reply would take 5 s.
  SmtpScript trickle;
  for (int k = 0; k < 100; k++) trickle.Send("220-still here\r\n").Pause(50ms);
  ScriptedSmtpServer server(trickle.Send("220 ready\r\n"));
  auto c = Open(server);
  EXPECT_EQ(c->ReceiveData(), B_TIMED_OUT);
  EXPECT_FALSE(c->Worked());
  EXPECT_TRUE(c->LastReply().StartsWith("220-still here\r\n"));  // what came is shown
}

TEST(VelmoConnection, AReplyOverOneMebibyteFails) {
  const std::string line = "250-" + std::string(1000, 'x') + "\r\n";
  std::string flood;
  while (flood.size() < 2 * 1024 * 1024) flood += line;
  ScriptedSmtpServer server(SmtpScript().Send(kGreeting).AwaitLine().Send(flood + "250 end\r\n"));
  auto c = Open(server);
  EXPECT_GT(c->ReceiveData(), 0);
  EXPECT_GT(c->SendLine("HELO x"), 0);
  EXPECT_EQ(c->ReceiveData(), B_BUFFER_OVERFLOW);  // read no further than 1 MiB
  EXPECT_FALSE(c->Worked());
  EXPECT_EQ(c->LastReply().Std(), flood.substr(0, 64 * 1024));
}

TEST(VelmoConnection, RepliesAreReadWholeHoweverTheyArrive) {
  const std::string longLine = "250-" + std::string(600, 'x') + "\r\n";
  std::string huge;
  while (huge.size() < 100 * 1024) huge += longLine;
  struct Case {
    const char* what;
    SmtpScript heloReply;
    std::string kept;
  };
  const Case cases[] = {
      {"split across segments",
       SmtpScript()
           .Send("25")
           .Pause(30ms)
           .Send("0-velmo")
           .Pause(30ms)
           .Send(" hi\r\n250")
           .Pause(30ms)
           .Send(" ok\r\n"),
       "250-velmo hi\r\n250 ok\r\n"},
      {"multi-line", SmtpScript().Send("250-a\r\n250-SIZE 100\r\n250 HELP\r\n"),
       "250-a\r\n250-SIZE 100\r\n250 HELP\r\n"},
      {"longer than 512 bytes", SmtpScript().Send(longLine + "250 end\r\n"), longLine + "250 end\r\n"},
      {"longer than 64 KiB", SmtpScript().Send(huge + "250 end\r\n"), huge.substr(0, 64 * 1024)},
  };
  for (const Case& c : cases) {
    ScriptedSmtpServer server(
        SmtpScript().Send(kGreeting).AwaitLine().Append(c.heloReply).AwaitLine().Send("250 sender ok\r\n"));
    auto connection = Open(server);
    EXPECT_GT(connection->ReceiveData(), 0);
    EXPECT_TRUE(connection->Identify()) << c.what;
    EXPECT_EQ(connection->LastReply().Std(), c.kept) << c.what;
    // Nothing of it is left to pass for the next command's reply.
    EXPECT_TRUE(connection->SendExpd("me@example.org")) << c.what;
    EXPECT_STREQ(connection->LastReply().String(), "250 sender ok\r\n") << c.what;
  }
}

TEST(VelmoConnection, ReplyThatArrivesEarlyIsKeptForItsCommand) {
  ScriptedSmtpServer server(SmtpScript()
                                .Send(std::string(kGreeting) + "250 hello\r\n")
                                .AwaitLine()
                                .AwaitLine()
                                .Send("250 sender ok\r\n"));
  auto c = Open(server);
  EXPECT_EQ(c->ReceiveData(), int32(strlen(kGreeting)));
  EXPECT_STREQ(c->LastReply().String(), kGreeting);
  EXPECT_TRUE(c->Identify());
  EXPECT_STREQ(c->LastReply().String(), "250 hello\r\n");
  EXPECT_TRUE(c->SendExpd("me@example.org"));
  EXPECT_STREQ(c->LastReply().String(), "250 sender ok\r\n");
}

// The header block goes as given; the body's line ends become CR LF, its
// dotted lines gain a dot, and the end-of-data marker follows in the same
// write as the last piece of text.
TEST(VelmoConnection, MessageLineEndsDotStuffingAndQuotedPrintable) {
  struct Case {
    const char* body;
    bool quotedPrintable;
    std::string wire;
  };
  const std::string longLine(100, 'x');
  const Case cases[] = {
      {"a", false, "a\r\n.\r\n"},          // no final line end
      {"a\n", false, "a\r\n.\r\n"},        // a final one: the marker ends no line of its own
      {"a\n\n", false, "a\r\n\r\n.\r\n"},  // an empty last line stays
      {"", false, "\r\n.\r\n"},
      {".start", false, "..start\r\n.\r\n"},                        // the first body line too
      {"a\n.b\n..c\n.", false, "a\r\n..b\r\n...c\r\n..\r\n.\r\n"},  // one dot more, and a lone "."
      {"x\r\ny\r\n", false, "x\r\ny\r\n.\r\n"},                     // CR LF stays CR LF
      {"x\ry\r.\r", false, "x\r\ny\r\n..\r\n.\r\n"},                // a bare CR is a line end, then stuffed
      {"no dot.\n in . middle", false, "no dot.\r\n in . middle\r\n.\r\n"},
      // Quoted-printable (RFC 2045 6.7): 8-bit bytes and "=" escaped, a
      // blank that ends a line escaped, lines cut at 76 with "=".
      {"caf\xE9 = ok", true, "caf=E9 =3D ok\r\n.\r\n"},
      {"end \nta\tb\t\n", true, "end=20\r\nta\tb=09\r\n.\r\n"},
      {".a\n.", true, "..a\r\n..\r\n.\r\n"},
      {"", true, "\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedSmtpServer server(SmtpScript::Successful());
    Mail mail;
    mail.body = c.body;
    mail.quotedPrintable = c.quotedPrintable;
    EXPECT_EQ(Send(server, mail), 6) << c.body;
    EXPECT_EQ(server.ReceivedMessage(), std::string("Subject: Hello\r\n\r\n") + c.wire) << c.body;
  }
}

TEST(VelmoConnection, CommandsLoseCrAndLf) {
  struct Case {
    Mail mail;
    std::string commands;
  };
  const Case cases[] = {
      {{"a@b\r\nRCPT TO:<evil@x>", "y@z\n"},
       std::string(kHelo) + "MAIL FROM:<a@bRCPT TO:<evil@x>>\r\nRCPT TO:<y@z>\r\nDATA\r\n"},
      {{"a\rb", "c\rd"}, std::string(kHelo) + "MAIL FROM:<ab>\r\nRCPT TO:<cd>\r\nDATA\r\n"},
      {{"", "y@z"}, std::string(kHelo) + "MAIL FROM:<>\r\nRCPT TO:<y@z>\r\nDATA\r\n"},  // the null path
  };
  for (const Case& c : cases) {
    ScriptedSmtpServer server(SmtpScript::Successful());
    EXPECT_EQ(Send(server, c.mail), 6);
    EXPECT_EQ(server.Received(), c.commands + "Subject: Hello\r\n\r\nHi!\r\n.\r\nQUIT\r\n");
  }
}
