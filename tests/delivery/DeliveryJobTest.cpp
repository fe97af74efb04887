// SPDX-License-Identifier: MIT
// The delivery job's conversations, whole: against the scripted server
// (every byte the client sent) for the plain conversation and for each
// failure, and against Debian's aiosmtpd for STARTTLS and TLS from the
// first byte (every line it read, after TLS).
#include "delivery/DeliveryJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/DataStream.h"
#include "delivery/Encodings.h"
#include "delivery/OutgoingMail.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/net/BNetEndpoint.h"
#include "platform/storage/BFile.h"
#include "tests/delivery/SecuredServerTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {

const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

// Every event of a job as "step NAME" or "detail NAME".
class RecordingListener : public DeliveryListener {
 public:
  void Progress(const DeliveryEvent& event) override {
    EXPECT_EQ(event.text, "");
    events.push_back((event.kind == DeliveryEvent::kStep ? "step " : "detail ") + event.trailing);
  }

  std::vector<std::string> events;
};

// The one mail of these tests, with the message OutgoingMail makes of it.
struct TestMail {
  explicit TestMail(const char* body = "Hi!\nBye", const char* to = "you@example.net")
      : mail("me@example.org", to, "Hello", body, kNoConversionIndex),
        message{mail.Sender(), mail.Recipients(), mail.Header(kStamp), mail.Body(), mail.QuotedPrintable()} {}
  OutgoingMail mail;
  DeliveryJob::Message message;
};

// The account "test" at 127.0.0.1.
MsmtpAccount Account(uint16 port, const std::string& settings) {
  return TestAccount("127.0.0.1", port, settings);
}

const std::vector<std::string> kPlainSteps = {"step Resolving host",
                                              "step Connecting host",
                                              "step HELO",
                                              "step MAIL FROM",
                                              "step RCPT TO",
                                              "step DATA",
                                              "step QUIT"};

using DeliveryJobTest = SecuredServerTest;
using SecuredDeliveryJob = SecuredServerTest;

TEST_F(DeliveryJobTest, ThePlainConversationByteForByte) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  const TestMail mail("Hi!\n.dot");
  RecordingListener listener;
  const DeliveryOutcome outcome = DeliveryJob("127.0.0.1", server.Port(), mail.message).Run(listener);
  EXPECT_TRUE(outcome.Sent());
  EXPECT_EQ(outcome.text, "");
  EXPECT_EQ(listener.events, kPlainSteps);
  EXPECT_EQ(server.Received(),
            "HELO velmo.localdomain\r\n"
            "MAIL FROM:<me@example.org>\r\n"
            "RCPT TO:<you@example.net>\r\n"
            "DATA\r\n" +
                mail.mail.Header(kStamp) +
                "Hi!\r\n"
                "..dot\r\n"
                ".\r\n"
                "QUIT\r\n");
}

// Each step's failure, on the plain conversation: its class, the words
// the window shows, and the server's own. A refusing server answers the
// QUIT that follows, as servers do. Only where the server falls silent
// must a wait run out; elsewhere the wait is long, so that a server's
// thread held up by a loaded machine changes nothing.
TEST_F(DeliveryJobTest, EveryFailureLandsInItsClassWithTheServersWords) {
  using R = DeliveryOutcome::Result;
  using A = DeliveryOutcome::Alert;
  const R now = DeliveryOutcome::kFailedForNow;
  const R good = DeliveryOutcome::kFailedForGood;
  const char* error = "Message error from server";
  const char* closed = "The server closed the connection";
  auto refusing = [](SmtpScript::Command step, const char* reply) {
    return SmtpScript::SuccessfulUntil(step).Send(reply).AwaitLine().Send("221 2.0.0 Bye\r\n").Close();
  };
  struct Case {
    const char* what;
    SmtpScript script;
    const char* host;  // "" for the scripted server
    bool closedPort;
    R result;
    const char* text;
    A alert;
    const char* reply;    // the server's words the outcome carries
    size_t steps;         // events before the failure
    bool quits = false;   // the job says QUIT after the failure
    bool silent = false;  // the server falls silent: the reply's wait runs out
    // Words the outcome may carry instead of `text`: a reset at once may
    // reach the client before its connect is seen to complete.
    const char* orText = nullptr;
  };
  const Case cases[] = {
      {"unresolvable host", {}, "nohost.invalid", false, now, "Unable to resolve host", A::kNoAlert, "", 1},
      {"connection refused", {}, "", true, now, "Connection to host failed", A::kNoAlert, "", 2},
      {"mute server", {}, "", false, now, "The server is mute", A::kNoAlert, "", 2, false, true},
      {"closed at once", SmtpScript().Close(), "", false, now, closed, A::kFailureText, "", 2},
      {"reset at once", SmtpScript().Reset(), "", false, now, "The server is mute", A::kNoAlert, "", 2, false,
       false, "Connection to host failed"},
      {"HELO refused for good", refusing(SmtpScript::kHelo, "501 5.5.4 bad\r\n"), "", false, good, error,
       A::kServerReply, "501 5.5.4 bad\r\n", 3, true},
      {"HELO refused for now", refusing(SmtpScript::kHelo, "421 4.3.2 busy\r\n"), "", false, now, error,
       A::kServerReply, "421 4.3.2 busy\r\n", 3, true},
      {"MAIL FROM refused for good", refusing(SmtpScript::kMailFrom, "553 5.1.8 no\r\n"), "", false, good,
       error, A::kServerReply, "553 5.1.8 no\r\n", 4, true},
      {"MAIL FROM refused for now", refusing(SmtpScript::kMailFrom, "451 4.3.0 later\r\n"), "", false, now,
       error, A::kServerReply, "451 4.3.0 later\r\n", 4, true},
      {"closed after MAIL FROM", SmtpScript::SuccessfulUntil(SmtpScript::kMailFrom).Close(), "", false, now,
       closed, A::kFailureText, "", 4},
      {"reset after MAIL FROM", SmtpScript::SuccessfulUntil(SmtpScript::kMailFrom).Reset(), "", false, now,
       error, A::kServerReply, "250 test.example\r\n", 4},
      {"silence after MAIL FROM", SmtpScript::SuccessfulUntil(SmtpScript::kMailFrom), "", false, now, error,
       A::kServerReply, "250 test.example\r\n", 4, false, true},
      {"RCPT TO refused for good",
       refusing(SmtpScript::kRcptTo, "550-5.1.1 no such user\r\n550 5.1.1 try again\r\n"), "", false, good,
       error, A::kServerReply, "550-5.1.1 no such user\r\n550 5.1.1 try again\r\n", 5, true},
      {"RCPT TO refused for now", refusing(SmtpScript::kRcptTo, "450 4.2.1 mailbox busy\r\n"), "", false, now,
       error, A::kServerReply, "450 4.2.1 mailbox busy\r\n", 5, true},
      {"DATA refused", refusing(SmtpScript::kData, "554 5.5.1 no data\r\n"), "", false, good, error,
       A::kServerReply, "554 5.5.1 no data\r\n", 6, true},
      {"DATA answered with another code", refusing(SmtpScript::kData, "250 go on\r\n"), "", false, good,
       error, A::kServerReply, "250 go on\r\n", 6, true},
      {"message refused for good", refusing(SmtpScript::kMessage, "552 5.3.4 too big\r\n"), "", false, good,
       error, A::kServerReply, "552 5.3.4 too big\r\n", 6, true},
      {"message refused for now", refusing(SmtpScript::kMessage, "452 4.3.1 full\r\n"), "", false, now, error,
       A::kServerReply, "452 4.3.1 full\r\n", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BNetEndpoint::SetDefaultTimeouts(2s, c.silent ? 2s : 60s);
    ScriptedSmtpServer server(c.script);
    const RefusingPort refusingPort;
    const TestMail mail;
    RecordingListener listener;
    const DeliveryOutcome outcome =
        DeliveryJob(*c.host ? c.host : "127.0.0.1", c.closedPort ? refusingPort.Port() : server.Port(),
                    mail.message)
            .Run(listener);
    EXPECT_EQ(outcome.result, c.result);
    if (c.orText == nullptr || outcome.text != c.orText) {
      EXPECT_EQ(outcome.text, c.text);
    }
    EXPECT_EQ(outcome.alert, c.alert);
    EXPECT_EQ(outcome.reply, c.reply);
    EXPECT_EQ(listener.events,
              std::vector<std::string>(kPlainSteps.begin(), kPlainSteps.begin() + long(c.steps)));
    // The job has closed the connection when it returns (a server never
    // reached has nothing to wait for).
    const std::string received = server.Accepted() ? server.Received() : "";
    EXPECT_EQ(received.size() >= 6 && received.compare(received.size() - 6, 6, "QUIT\r\n") == 0, c.quits)
        << received;
  }
}

TEST_F(SecuredDeliveryJob, StartTlsAndTlsConversationsLineForLine) {
  struct Case {
    const char* what;
    bool implicitTls;
    const char* settings;
    std::vector<std::string> opening;  // what the server reads before MAIL FROM
    std::vector<std::string> details;
  };
  const std::string plain = "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAY29ycmVjdCBob3JzZQ==";
  const Case cases[] = {
      {"STARTTLS",
       false,
       "tls on\nauth on\n",
       {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain", plain},
       {"detail STARTTLS", "detail EHLO", "detail AUTH"}},
      {"TLS from the first byte",
       true,
       "tls on\ntls_starttls off\nauth on\n",
       {"EHLO velmo.localdomain", plain},
       {"detail AUTH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer server(Server(c.implicitTls));
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    const MsmtpAccount account = Account(server.Port(), Trust() + c.settings);
    const SecretText password(kPassword);
    const TestMail mail("Hi!\n.dot");
    RecordingListener listener;
    const DeliveryOutcome outcome =
        DeliveryJob("127.0.0.1", server.Port(), mail.message, &account, &password).Run(listener);
    EXPECT_TRUE(outcome.Sent()) << outcome.text << outcome.reply;
    std::vector<std::string> events = {"step Resolving host", "step Connecting host", "step EHLO"};
    events.insert(events.end(), c.details.begin(), c.details.end());
    events.insert(events.end(), {"step MAIL FROM", "step RCPT TO", "step DATA", "step QUIT"});
    EXPECT_EQ(listener.events, events);

    // aiosmtpd offers SIZE (RFC 1870): MAIL FROM announces the octets
    // it then stores.
    const RealSmtpServer::Message stored = server.WaitForMessage(0);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.data, mail.mail.Header(kStamp) + "Hi!\r\n.dot\r\n");
    std::vector<std::string> lines = c.opening;
    lines.insert(lines.end(), {"MAIL FROM:<me@example.org> SIZE=" + std::to_string(stored.data.size()),
                               "RCPT TO:<you@example.net>", "DATA"});
    const std::vector<std::string> data = CrLfLines(mail.mail.Header(kStamp) + "Hi!\r\n..dot\r\n.\r\n");
    lines.insert(lines.end(), data.begin(), data.end());
    lines.push_back("QUIT");
    EXPECT_EQ(server.Lines(), lines);
  }
}

// A second send in the same run resumes the TLS session of the first
// (what the server saw: a resumed handshake), with STARTTLS and with TLS
// from the first byte; an account that checks the server otherwise (a
// pin, another trust file, no check) or names it otherwise never takes
// another's session: an untrusted server stays untrusted.
TEST_F(SecuredDeliveryJob, ASecondSendResumesTlsOnlyUnderTheSameChecks) {
  const std::string pin = "tls_fingerprint " + Fingerprint(fCertificates.ServerCertificate()) + "\n";
  const std::string other = "tls_trust_file " + fCertificates.OtherCaFile() + "\n";
  struct Send {
    const char* what;
    std::string settings;
    const char* host;
    const char* tls;  // what the server saw, "" when the send fails
  };
  const Send sends[] = {
      {"the first send", Trust(), "127.0.0.1", "new"},
      {"a second send", Trust(), "127.0.0.1", "resumed"},
      {"a pinned account", other + pin, "127.0.0.1", "new"},
      {"the pinned account again", other + pin, "127.0.0.1", "resumed"},
      {"a trust file that trusts nothing here", other, "127.0.0.1", ""},
      {"no certificate check", "tls_certcheck off\n", "127.0.0.1", "new"},
      {"the server by another name", Trust(), "localhost", "new"},
      {"the first account once more", Trust(), "127.0.0.1", "resumed"},
  };
  for (const bool implicitTls : {false, true}) {
    SCOPED_TRACE(implicitTls ? "TLS from the first byte" : "STARTTLS");
    RealSmtpServer server(Server(implicitTls));
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    const std::string mode = implicitTls ? "tls on\ntls_starttls off\nauth on\n" : "tls on\nauth on\n";
    int stored = 0;
    for (const Send& send : sends) {
      SCOPED_TRACE(send.what);
      const MsmtpAccount account = TestAccount(send.host, server.Port(), send.settings + mode);
      const SecretText password(kPassword);
      const TestMail mail;
      RecordingListener listener;
      const DeliveryOutcome outcome =
          DeliveryJob(send.host, server.Port(), mail.message, &account, &password).Run(listener);
      EXPECT_EQ(outcome.Sent(), *send.tls != '\0') << outcome.text << outcome.reply;
      if (!outcome.Sent()) {
        EXPECT_EQ(outcome.text, "The certificate of 127.0.0.1 is not trusted");
        continue;
      }
      const RealSmtpServer::Message message = server.WaitForMessage(stored++);
      ASSERT_TRUE(message.found);
      EXPECT_EQ(message.tls, send.tls);
    }
  }
}

// A message above the limit the server states with SIZE (aiosmtpd's is
// 32 MiB) is never offered: it fails for good before MAIL FROM.
TEST_F(SecuredDeliveryJob, AMessageLargerThanTheServerTakesFailsBeforeMailFrom) {
  RealSmtpServer server(Server(false));
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  const MsmtpAccount account = Account(server.Port(), Trust() + "tls on\nauth on\n");
  const SecretText password(kPassword);
  std::string body;
  const std::string line = std::string(79, 'x') + "\n";
  while (body.size() < 32 * 1024 * 1024) body += line;
  const TestMail mail(body.c_str());
  RecordingListener listener;
  const DeliveryOutcome outcome =
      DeliveryJob("127.0.0.1", server.Port(), mail.message, &account, &password).Run(listener);
  const size_t octets = mail.mail.Header(kStamp).size() + body.size() / 80 * 81;
  EXPECT_EQ(outcome.result, DeliveryOutcome::kFailedForGood);
  EXPECT_EQ(outcome.text, "The message is " + std::to_string(octets) +
                              " bytes; the server 127.0.0.1 takes at most 33554432");
  EXPECT_EQ(outcome.alert, DeliveryOutcome::kFailureText);
  EXPECT_EQ(listener.events.back(), "detail AUTH");
  const std::vector<std::string> lines = server.Lines();
  EXPECT_EQ(
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("MAIL", 0) == 0; }),
      lines.end());
  EXPECT_FALSE(server.WaitForMessage(0, 0ms).found);
}

// A stored message larger than the limit a server states with SIZE (RFC
// 1870), its body in the outbox's file, is never offered: after EHLO the
// job says QUIT and nothing else, and fails for good in words that name
// both sizes. A message within the limit goes, its SIZE the stored size.
TEST_F(DeliveryJobTest, AStoredMessageAboveTheStatedSizeStopsBeforeMailFrom) {
  TempHome home;
  const TestMail mail("Hi!\n.dot\n");
  const std::string& header = mail.message.header;
  const std::string stored = DataStream::Stored(header, mail.message.body, false);
  const std::string envelope = "X-Envelope: before the message\r\n";  // as the outbox's file has one
  home.WriteFile("outbox-file", envelope + stored);
  const std::string size = std::to_string(stored.size());
  const std::string below = std::to_string(stored.size() - 1);
  const auto offering = [](const std::string& limit) {
    return SmtpScript()
        .Send("220 scripted ESMTP\r\n")
        .AwaitLine()
        .Send("250-scripted\r\n250-SIZE " + limit + "\r\n250 8BITMIME\r\n")
        .AwaitLine();
  };
  struct Case {
    const char* what;
    SmtpScript script;
    DeliveryOutcome::Result result;
    std::string text;
    std::string received;  // after EHLO
  };
  const Case cases[] = {
      {"one byte above the limit", offering(below).Send("221 bye\r\n"), DeliveryOutcome::kFailedForGood,
       "The message is " + size + " bytes; the server 127.0.0.1 takes at most " + below, "QUIT\r\n"},
      {"at the limit",
       offering(size)
           .Send("250 ok\r\n")
           .AwaitLine()
           .Send("250 ok\r\n")
           .AwaitLine()
           .Send("354 go on\r\n")
           .AwaitDataEnd()
           .Send("250 queued\r\n")
           .AwaitLine()
           .Send("221 bye\r\n"),
       DeliveryOutcome::kSent, "",
       "MAIL FROM:<me@example.org> SIZE=" + size + "\r\nRCPT TO:<you@example.net>\r\nDATA\r\n" + header +
           "Hi!\r\n..dot\r\n.\r\nQUIT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer server(c.script);
    const MsmtpAccount account = Account(server.Port(), "domain example.org\n");
    BFile file((home.Home() + "/outbox-file").c_str(), B_READ_ONLY);
    const off_t bodyAt = off_t(envelope.size() + header.size());
    ASSERT_EQ(file.Seek(bodyAt, SEEK_SET), bodyAt);
    DeliveryJob::Message message = mail.message;
    message.bodyFile = &file;
    message.bodyOctets = stored.size() - header.size();
    RecordingListener listener;
    const DeliveryOutcome outcome = DeliveryJob("127.0.0.1", server.Port(), message, &account).Run(listener);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(server.Received(), "EHLO example.org\r\n" + c.received);
  }
}

// A failure ends the conversation before the job returns: QUIT, then
// TLS's close_notify, as a TLS server of Python's own tells.
TEST_F(SecuredDeliveryJob, AFailureEndsWithQuitAndCloseNotify) {
  ChildProcess server({"/usr/bin/python3", VELMO_SOURCE_DIR "/tests/delivery/tls_farewell_server.py",
                       fCertificates.ServerCertificate(), fCertificates.ServerKey()});
  const std::string port = server.ReadLine(20s);
  ASSERT_FALSE(port.empty()) << "the TLS server did not start";
  const MsmtpAccount account = Account(uint16(std::stoi(port)), Trust() + "tls on\ntls_starttls off\n");
  const TestMail mail;
  RecordingListener listener;
  const DeliveryOutcome outcome =
      DeliveryJob("127.0.0.1", account.port, mail.message, &account).Run(listener);
  EXPECT_EQ(outcome.result, DeliveryOutcome::kFailedForGood);
  EXPECT_EQ(outcome.reply, "550 5.7.1 No senders\r\n");
  EXPECT_TRUE(ChildProcess::ExitedCleanly(server.Wait(10s)));
  const std::string size = std::to_string(DataStream::Octets(mail.message.header, mail.message.body, false));
  EXPECT_EQ(server.Output(), port + "\nEHLO velmo.localdomain\nMAIL FROM:<me@example.org> SIZE=" + size +
                                 "\nQUIT\nclose_notify\n");
}

// Where EHLO offers PIPELINING (RFC 2920), MAIL FROM, every RCPT TO and
// DATA leave in one write, the message follows the 354 and QUIT follows
// the message before its reply; a refusal in the group fails the send
// with that command's reply, the steps ending at its command. After a
// refused sender the replies still due are read and QUIT follows; after a
// refused recipient the server, which took DATA, would store whatever
// comes next, so the job only closes; after a refused message the QUIT
// sent already is not sent again.
TEST_F(SecuredDeliveryJob, APipelinedGroupAndItsRefusals) {
  const TestMail mail("Hi!\nBye", "a@example.net, b@example.net");
  const std::string size = std::to_string(DataStream::Octets(mail.message.header, mail.message.body, false));
  const std::string group = "read: MAIL FROM:<me@example.org> SIZE=" + size +
                            " | RCPT TO:<a@example.net> | RCPT TO:<b@example.net> | DATA";
  struct Case {
    const char* mode;
    DeliveryOutcome::Result result;
    const char* reply;
    size_t steps;  // of kPipelinedSteps
    std::vector<std::string> read;
  };
  const std::vector<std::string> kPipelinedSteps = {"step Resolving host",
                                                    "step Connecting host",
                                                    "step EHLO",
                                                    "step MAIL FROM",
                                                    "step RCPT TO",
                                                    "step DATA",
                                                    "step QUIT"};
  const Case cases[] = {
      {"pipelining",
       DeliveryOutcome::kSent,
       "",
       7,
       {group, "message: " + size + " bytes", "quit before the reply", "read: QUIT", "closed"}},
      {"refuse-message",
       DeliveryOutcome::kFailedForGood,
       "554 5.7.1 Message refused\r\n",
       6,
       {group, "message: " + size + " bytes", "quit before the reply", "read: QUIT", "closed"}},
      {"refuse-mail",
       DeliveryOutcome::kFailedForGood,
       "550 5.7.1 No senders here\r\n",
       4,
       {group, "read: QUIT", "closed"}},
      {"refuse-rcpt",
       DeliveryOutcome::kFailedForGood,
       "550 5.1.1 <b@example.net>: Recipient address rejected\r\n",
       5,
       {group, "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ChildProcess server({"/usr/bin/python3", VELMO_SOURCE_DIR "/tests/delivery/tls_pipelining_server.py",
                         fCertificates.ServerCertificate(), fCertificates.ServerKey(), c.mode});
    const std::string port = server.ReadLine(20s);
    ASSERT_FALSE(port.empty()) << "the TLS server did not start";
    const MsmtpAccount account = Account(uint16(std::stoi(port)), Trust() + "tls on\ntls_starttls off\n");
    RecordingListener listener;
    const DeliveryOutcome outcome =
        DeliveryJob("127.0.0.1", account.port, mail.message, &account).Run(listener);
    EXPECT_EQ(outcome.result, c.result) << outcome.text;
    EXPECT_EQ(outcome.reply, c.reply);
    EXPECT_EQ(listener.events,
              std::vector<std::string>(kPipelinedSteps.begin(), kPipelinedSteps.begin() + long(c.steps)));
    EXPECT_TRUE(ChildProcess::ExitedCleanly(server.Wait(10s)));
    std::string read = port + "\nread: EHLO velmo.localdomain\n";
    for (const std::string& line : c.read) read += line + "\n";
    EXPECT_EQ(server.Output(), read);
  }
}

TEST_F(SecuredDeliveryJob, SecuredFailuresLandInTheirClass) {
  BNetEndpoint::SetDefaultTimeouts(2s, 2s);
  struct Case {
    const char* what;
    std::string settings;
    const char* password;
    DeliveryOutcome::Result result;
    const char* text;
    DeliveryOutcome::Alert alert;
    const char* replyStart;
    std::vector<std::string> lines;       // what the server read
    const char* methods = "PLAIN,LOGIN";  // the server offers
    const char* refusal = "";             // its reply to every login, when it refuses them all
  };
  const Case cases[] = {
      {"untrusted certificate",
       "tls_trust_file " + fCertificates.OtherCaFile() + "\ntls on\nauth on\n",
       kPassword,
       DeliveryOutcome::kFailedForGood,
       "The certificate of 127.0.0.1 is not trusted",
       DeliveryOutcome::kFailureText,
       "",
       {"EHLO velmo.localdomain", "STARTTLS"}},
      {"login refused",
       Trust() + "tls on\nauth on\n",
       "wrong",
       DeliveryOutcome::kFailedForGood,
       "The server refused the login of me@provider.example on 127.0.0.1: check the password (or the token "
       "command)",
       DeliveryOutcome::kFailureAndReply,
       "535",
       {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain",
        "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAd3Jvbmc=", "QUIT"}},
      {"a login refused for now",
       Trust() + "tls on\nauth on\n",
       kPassword,
       DeliveryOutcome::kFailedForNow,
       "The server refused the login of me@provider.example on 127.0.0.1: check the password (or the token "
       "command)",
       DeliveryOutcome::kFailureAndReply,
       "454",
       {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain",
        "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAY29ycmVjdCBob3JzZQ==", "QUIT"},
       "PLAIN,LOGIN",
       "454 4.7.0 Temporary authentication failure"},
      {"no login the server offers",
       Trust() + "tls on\nauth plain\n",
       kPassword,
       DeliveryOutcome::kFailedForGood,
       "The server 127.0.0.1 offers no login Velmo speaks (it offers: LOGIN)",
       DeliveryOutcome::kFailureText,
       "",
       {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain", "QUIT"},
       "LOGIN"},
      {"a login the program does not speak",
       Trust() + "tls on\nauth cram-md5\n",
       kPassword,
       DeliveryOutcome::kFailedForGood,
       "Velmo cannot log in with cram-md5 (account test)",
       DeliveryOutcome::kFailureText,
       "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer::Security security = Server(false, c.methods);
    security.refusal = c.refusal;
    RealSmtpServer server(security);
    ASSERT_NE(server.Port(), 0);
    const MsmtpAccount account = Account(server.Port(), c.settings);
    const SecretText password(c.password);
    const TestMail mail;
    RecordingListener listener;
    const DeliveryOutcome outcome =
        DeliveryJob("127.0.0.1", server.Port(), mail.message, &account, &password).Run(listener);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.alert, c.alert);
    EXPECT_EQ(outcome.reply.substr(0, 3), c.replyStart) << outcome.reply;
    EXPECT_FALSE(server.WaitForMessage(0, 0ms).found);
    EXPECT_EQ(server.Lines(), c.lines);
  }
}

// What aiosmtpd never does: a server without STARTTLS, one that stops in
// the middle of the handshake, one that refuses STARTTLS for now.
TEST_F(SecuredDeliveryJob, AServerWithoutTlsFailsForGoodAndOneThatStopsForNow) {
  BNetEndpoint::SetDefaultTimeouts(300ms, 300ms);
  // Greets, offers `extension` to EHLO, and answers the next command with
  // `reply`.
  auto offering = [](const char* extension, const char* reply) {
    return SmtpScript()
        .Send("220 test.example ESMTP\r\n")
        .AwaitLine()
        .Send(std::string("250-test.example\r\n250 ") + extension + "\r\n")
        .AwaitLine()
        .Send(reply);
  };
  struct Case {
    const char* what;
    SmtpScript script;
    DeliveryOutcome::Result result;
    const char* text;
  };
  const Case cases[] = {
      {"no STARTTLS offered", offering("AUTH PLAIN LOGIN", ""), DeliveryOutcome::kFailedForGood,
       "The server 127.0.0.1 does not offer STARTTLS"},
      {"silence after STARTTLS", offering("STARTTLS", "220 go ahead\r\n"), DeliveryOutcome::kFailedForNow,
       "127.0.0.1 did not complete the secure connection in time"},
      {"STARTTLS refused for now", offering("STARTTLS", "454 4.7.0 TLS not available\r\n"),
       DeliveryOutcome::kFailedForNow, "Message error from server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer server(c.script);
    const MsmtpAccount account = Account(server.Port(), Trust() + "tls on\n");
    const TestMail mail;
    RecordingListener listener;
    const DeliveryOutcome outcome =
        DeliveryJob("127.0.0.1", server.Port(), mail.message, &account).Run(listener);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.text, c.text);
  }
}

// What a real server stores of a text that ends its last line: that line,
// and no empty line more.
TEST_F(DeliveryJobTest, ATextThatEndsALineArrivesAsTyped) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  const TestMail mail("one line\n");
  RecordingListener listener;
  EXPECT_TRUE(DeliveryJob("127.0.0.1", server.Port(), mail.message).Run(listener).Sent());
  const RealSmtpServer::Message stored = server.WaitForMessage(0);
  ASSERT_TRUE(stored.found);
  EXPECT_EQ(stored.data, mail.mail.Header(kStamp) + "one line\r\n");
}

}  // namespace
