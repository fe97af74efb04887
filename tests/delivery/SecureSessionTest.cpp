// SPDX-License-Identifier: MIT
// The secured opening of a conversation, against Debian's aiosmtpd with
// STARTTLS or TLS from the first byte and a login for one user (a CA and
// certificates made by the test with openssl), and against the scripted
// server for what aiosmtpd never does, recording every byte.
#include "delivery/SecureSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/Base64.h"
#include "delivery/Encodings.h"
#include "delivery/OutgoingMail.h"
#include "platform/mail/MsmtpConfig.h"
#include "platform/net/BNetEndpoint.h"
#include "tests/delivery/SecuredServerTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {

// The mail every opening that succeeds sends: two recipients, text that
// needs encoded-words and quoted-printable, and a line that starts with a
// dot.
constexpr char kFrom[] = "Zo\xC3\xAB <me@provider.example>";
constexpr char kTo[] = "you@example.net, Bo <bo@example.net>";
// The literal is split after \xA9 because a hex escape takes every hex digit that follows: joined,
// the "c" of "curis" would become part of the escape.
constexpr char kSubject[] =
    "S\xC3\xA9"
    "curis\xC3\xA9";
// The text has no final line end, so the stored mail shows one that sending added. The dot that
// starts the second line must be doubled on the wire and arrive as one.
constexpr char kBody[] = "Over TLS: d\xC3\xA9j\xC3\xA0 vu.\n.dotted";
// A fixed stamp makes the Message-ID predictable: its last part comes before the "@", and the
// domain of kFrom's address after it.
const MessageStamp kStamp(1797925364, 3600, "20261222084244.0123456789abcdef");

// What one opening did: the steps shown, and how it ended.
struct Outcome {
  // Stays false when no connection could be made; failure is then empty too, because no session
  // existed to explain it.
  bool opened = false;
  // The names that Open passes to its callback, in order. The first EHLO is not among them, so
  // this list is shorter than what the server reads.
  std::vector<std::string> shown;
  std::string failure;
  std::string reply;  // the server's last reply
  // True when the server turned the login down, false when the client broke it off itself, as it
  // does after a forged SCRAM signature.
  bool loginRefused = false;
  std::string serverWords;
};

// Connects, secures and opens through account; after a successful opening
// sends one message and QUIT.
Outcome OpenAndSend(const MsmtpAccount& account, const char* password = kPassword) {
  // Every early end returns this object with the defaults for whatever was not reached, so callers
  // can check the fields without knowing how far the opening came.
  Outcome outcome;
  VelmoConnection connection(account.host.c_str(), account.EffectivePort());
  if (!connection.Create() || !connection.Connect()) return outcome;
  SecureSession session(&connection, account);
  SecretText secret(password);
  // The order matters: with TLS from the first byte the handshake must come before the greeting
  // can be read, and Open needs the greeting out of the way before its own EHLO. The && chain
  // stops at the first step that fails, so nothing is sent after it.
  outcome.opened = session.SecureFirst() && connection.ReceiveData() > 0 &&
                   session.Open([&](const char* step) { outcome.shown.push_back(step); }, secret);
  outcome.failure = session.Failure();
  // Taken before the mail goes out, because each later command replaces the last reply.
  outcome.reply = connection.LastReply().String();
  outcome.loginRefused = session.LoginRefused();
  outcome.serverWords = session.ServerWords();
  // The checks in this block are EXPECT and not ASSERT: a fatal assertion returns without a value,
  // which a function that returns an Outcome cannot do.
  if (outcome.opened) {
    const OutgoingMail mail(kFrom, kTo, kSubject, kBody, kNoConversionIndex);
    EXPECT_TRUE(connection.SendExpd(mail.Sender().c_str()));
    for (const std::string& recipient : mail.Recipients())
      EXPECT_TRUE(connection.SendDest(recipient.c_str()));
    // Header, body and the quoted-printable flag come from the same mail, so the encoding that the
    // header names is the one used on the body.
    EXPECT_TRUE(connection.SendData(mail.Header(kStamp), mail.Body(), mail.QuotedPrintable()));
    EXPECT_TRUE(connection.Quit());
  }
  return outcome;
}

using SecureSessionTest = SecuredServerTest;

// Looks at each delivery from three sides: the steps reported to the caller, the message as the
// server stored it, and the command lines the server read. Between them the cases cover both ways
// into TLS and both password logins, chosen by "auth on" or named in the account.
TEST_F(SecureSessionTest, DeliversThroughStartTlsAndImplicitTlsWithEachLogin) {
  struct Case {
    const char* what;
    bool implicitTls;
    const char* offered;  // the server's AUTH mechanisms
    const char* host;
    const char* settings;  // beyond the trust file
    std::vector<std::string> shown;
    const char* login;  // the first line of the login, as the server read it
  };
  // PLAIN carries name and password on the command line itself, so the whole login can be compared
  // here. LOGIN sends them on later lines, so its cases compare just the command. The string must
  // outlive the cases, which keep a pointer into it.
  const std::string plain = "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAY29ycmVjdCBob3JzZQ==";
  const Case cases[] = {
      {"STARTTLS, PLAIN first",
       false,
       "PLAIN,LOGIN",
       "127.0.0.1",
       "tls on\nauth on\n",
       {"STARTTLS", "EHLO", "AUTH"},
       plain.c_str()},
      {"STARTTLS, LOGIN when only it is offered",
       false,
       "LOGIN",
       "localhost",
       "tls on\nauth on\n",
       {"STARTTLS", "EHLO", "AUTH"},
       "AUTH LOGIN"},
      {"implicit TLS, auth plain",
       true,
       "PLAIN,LOGIN",
       "127.0.0.1",
       "tls on\ntls_starttls off\nauth plain\n",
       {"AUTH"},
       plain.c_str()},
      {"implicit TLS, auth login",
       true,
       "PLAIN,LOGIN",
       "localhost",
       "tls on\ntls_starttls off\nauth login\n",
       {"AUTH"},
       "AUTH LOGIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer server(Server(c.implicitTls, c.offered));
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    const Outcome outcome = OpenAndSend(TestAccount(c.host, server.Port(), Trust() + c.settings));
    // Fatal, because the checks below need a stored message that a failed opening cannot deliver.
    ASSERT_TRUE(outcome.opened) << outcome.failure << outcome.reply;
    EXPECT_EQ(outcome.shown, c.shown);
    RealSmtpServer::Message stored = server.WaitForMessage(0);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.from, "me@provider.example");
    EXPECT_EQ(stored.to, (std::vector<std::string>{"you@example.net", "bo@example.net"}));
    const ParsedMail parsed = ParsedMail::Read(server.Folder() + "/0.eml");
    ASSERT_TRUE(parsed.parsed);
    EXPECT_EQ(parsed.defects, std::vector<std::string>{});
    EXPECT_EQ(parsed.Header("From"), kFrom);
    EXPECT_EQ(parsed.Header("To"), kTo);
    EXPECT_EQ(parsed.Header("Subject"), kSubject);
    EXPECT_EQ(parsed.Header("Message-ID"), "<20261222084244.0123456789abcdef@provider.example>");
    EXPECT_EQ(parsed.charset, "utf-8");
    EXPECT_EQ(parsed.Header("Content-Transfer-Encoding"), "quoted-printable");
    // The single dot shows that the doubling done for the wire was undone, and the last CR LF is
    // the line end that kBody lacks.
    EXPECT_EQ(parsed.content, "Over TLS: d\xC3\xA9j\xC3\xA0 vu.\r\n.dotted\r\n");
    const std::vector<std::string> lines = server.Lines();
    std::vector<std::string> opening = {"EHLO velmo.localdomain"};
    // What the server announced before STARTTLS no longer counts once TLS runs, so the client must
    // send EHLO again. With implicit TLS the first EHLO is already protected and one is enough.
    if (!c.implicitTls) opening.insert(opening.end(), {"STARTTLS", "EHLO velmo.localdomain"});
    opening.push_back(c.login);
    // Guards the range taken from lines below, which would run past the end of a shorter record.
    ASSERT_GE(lines.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(opening.size())), opening);
    EXPECT_EQ(lines.back(), "QUIT");
  }
}

// Each case stops at a different point of the opening and must report that point in its own words.
// The lines the server read are compared in full, so a password, a mail command or even a QUIT
// sent after the failure would show up.
TEST_F(SecureSessionTest, EachFailureHasItsOwnTextAndNothingMoreIsSent) {
  struct Case {
    const char* what;
    bool implicitTls;
    bool elsewhereCertificate;  // the server shows a certificate for another name
    const char* offered;
    std::string settings;
    const char* password;
    const char* failure;             // "" when the server's reply says it
    const char* replyStart;          // the reply's start, when it does
    std::vector<std::string> lines;  // all the server read
  };
  // The CA in this file did not sign the server's certificate, so an account that trusts it must
  // refuse the server.
  const std::string other = "tls_trust_file " + fCertificates.OtherCaFile() + "\n";
  // The point of failure decides what the server may see. A bad certificate under implicit TLS
  // leaves it with no line at all, under STARTTLS with the EHLO and STARTTLS that came before the
  // handshake. Without a usable login the client stops after the protected EHLO, and only the
  // wrong password gets as far as AUTH.
  const Case cases[] = {
      {"wrong password",
       false,
       false,
       "PLAIN,LOGIN",
       Trust() + "tls on\nauth on\n",
       "wrong",
       "The server refused the login of me@provider.example on 127.0.0.1: check the password (or the token "
       "command)",
       "535",
       {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain",
        "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAd3Jvbmc="}},
      {"untrusted certificate, STARTTLS",
       false,
       false,
       "PLAIN,LOGIN",
       other + "tls on\nauth on\n",
       kPassword,
       "The certificate of 127.0.0.1 is not trusted",
       nullptr,
       {"EHLO velmo.localdomain", "STARTTLS"}},
      {"untrusted certificate, implicit",
       true,
       false,
       "PLAIN,LOGIN",
       other + "tls on\ntls_starttls off\nauth on\n",
       kPassword,
       "The certificate of 127.0.0.1 is not trusted",
       nullptr,
       {}},
      {"certificate for another host",
       true,
       true,
       "PLAIN,LOGIN",
       Trust() + "tls on\ntls_starttls off\nauth on\n",
       kPassword,
       "The certificate of 127.0.0.1 is for another host",
       nullptr,
       {}},
      {"no login offered",
       true,
       false,
       "",
       Trust() + "tls on\ntls_starttls off\nauth on\n",
       kPassword,
       "The server 127.0.0.1 offers no login Velmo speaks (it offers: none)",
       nullptr,
       {"EHLO velmo.localdomain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer::Security security = Server(c.implicitTls, c.offered);
    if (c.elsewhereCertificate) {
      // Certificate and key change together, since a server cannot prove itself with a key that
      // does not belong to its certificate.
      security.certificate = fCertificates.ElsewhereCertificate();
      security.key = fCertificates.ElsewhereKey();
    }
    RealSmtpServer server(security);
    ASSERT_NE(server.Port(), 0);
    const Outcome outcome = OpenAndSend(TestAccount("127.0.0.1", server.Port(), c.settings), c.password);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.failure, c.failure);
    // Null in the cases that fail without a refusal from the server, where the last reply says
    // nothing about the cause.
    if (c.replyStart) {
      EXPECT_EQ(outcome.reply.substr(0, 3), c.replyStart) << outcome.reply;
    }
    EXPECT_EQ(server.Lines(), c.lines);
    // A zero wait looks once without delay, as no message is expected.
    EXPECT_FALSE(server.WaitForMessage(0, 0ms).found);
  }
}

// The account has no trust file, so the test's CA is unknown to it, and the opening succeeds only
// because tls_certcheck is off. The traffic is still encrypted and the login still takes place.
TEST_F(SecureSessionTest, CertificateCheckOffAcceptsAnUntrustedServer) {
  RealSmtpServer server(Server(true));
  ASSERT_NE(server.Port(), 0);
  const Outcome outcome = OpenAndSend(
      TestAccount("127.0.0.1", server.Port(), "tls on\ntls_starttls off\ntls_certcheck off\nauth on\n"));
  EXPECT_TRUE(outcome.opened) << outcome.failure;
  EXPECT_TRUE(server.WaitForMessage(0).found);
}

// Serves both as the token the server accepts and as the secret given to OpenAndSend in the place
// of a password.
constexpr char kToken[] = "ya29.a0-access-token";

// The first line of the login the server read, after the opening's EHLO,
// STARTTLS and EHLO.
std::string LoginLine(const std::vector<std::string>& lines) { return lines.size() > 3 ? lines[3] : ""; }

// Checks which mechanism the client picks and what it sends for it. "auth on" takes SCRAM-SHA-256
// first, then PLAIN, then LOGIN; SCRAM-SHA-1 is used only when the account names it.
TEST_F(SecureSessionTest, LogsInWithScramAndWithAnAccessToken) {
  struct Case {
    const char* what;
    const char* offered;
    const char* settings;
    const char* secret;             // the password, or the token
    std::string login;              // the login's first line, or its start for SCRAM (whose nonce is random)
    std::vector<std::string> rest;  // the lines after it, up to MAIL FROM; "?" for any
  };
  // The pieces are joined with + because "\x01auth" in one literal would be read as a longer hex
  // escape: "a" is a hex digit.
  const std::string xoauth2 =
      "AUTH XOAUTH2 " + Base64(std::string("user=") + kUser + "\x01" + "auth=Bearer " + kToken + "\x01\x01");
  // Unlike XOAUTH2, this form also names the host, which must be the one the account connects to.
  const std::string oauthbearer =
      "AUTH OAUTHBEARER " + Base64(std::string("n,a=") + kUser + ",\x01" + "host=127.0.0.1\x01" +
                                   "auth=Bearer " + kToken + "\x01\x01");
  // Base64 turns 3 bytes into 4 characters, so 24 characters stand for the first 18 bytes. The
  // text up to "r=" has 27 bytes (5 + 19 + 3), so the part compared ends well before the random
  // nonce.
  const std::string scram256 =
      "AUTH SCRAM-SHA-256 " + Base64(std::string("n,,n=") + kUser + ",r=").substr(0, 24);
  const std::string scram1 = "AUTH SCRAM-SHA-1 " + Base64(std::string("n,,n=") + kUser + ",r=").substr(0, 24);
  // SCRAM needs two more lines after AUTH: the proof, which depends on the nonce and is marked
  // "?", and an empty line that answers the server's signature. The other logins here are complete
  // with their first line.
  const Case cases[] = {
      {"scram-sha-256", "PLAIN,SCRAM-SHA-256", "auth scram-sha-256\n", kPassword, scram256, {"?", ""}},
      {"scram-sha-1", "SCRAM-SHA-1", "auth scram-sha-1\n", kPassword, scram1, {"?", ""}},
      {"auth on prefers SCRAM-SHA-256",
       "LOGIN,PLAIN,SCRAM-SHA-1,SCRAM-SHA-256",
       "auth on\n",
       kPassword,
       scram256,
       {"?", ""}},
      {"auth on: PLAIN before LOGIN, never SCRAM-SHA-1",
       "LOGIN,SCRAM-SHA-1,PLAIN",
       "auth on\n",
       kPassword,
       "AUTH PLAIN AG1lQHByb3ZpZGVyLmV4YW1wbGUAY29ycmVjdCBob3JzZQ==",
       {}},
      {"xoauth2", "PLAIN,XOAUTH2", "auth xoauth2\n", kToken, xoauth2, {}},
      {"oauthbearer", "OAUTHBEARER,XOAUTH2", "auth oauthbearer\n", kToken, oauthbearer, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer::Security security = Server(false, c.offered);
    security.token = kToken;
    RealSmtpServer server(security);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    const Outcome outcome =
        OpenAndSend(TestAccount("127.0.0.1", server.Port(), Trust() + "tls on\n" + c.settings), c.secret);
    ASSERT_TRUE(outcome.opened) << outcome.failure << outcome.reply;
    EXPECT_TRUE(server.WaitForMessage(0).found);
    const std::vector<std::string> lines = server.Lines();
    ASSERT_GE(lines.size(), 4 + c.rest.size());
    EXPECT_EQ(LoginLine(lines).substr(0, c.login.size()), c.login);
    // Logins without a nonce are the same each time, so the whole line must match and not just its
    // start.
    if (c.login.rfind("AUTH SCRAM", 0) != 0) {
      EXPECT_EQ(LoginLine(lines), c.login);
    }
    for (size_t i = 0; i < c.rest.size(); i++) {
      if (c.rest[i] != "?") {
        EXPECT_EQ(lines[4 + i], c.rest[i]) << i;
      }
    }
    EXPECT_EQ(lines[4 + c.rest.size()].rfind("MAIL FROM:", 0), 0u) << lines[4 + c.rest.size()];
  }
}

// Separates logins that the server refused from those the client stopped itself. The first kind
// gives advice together with the server's own words; the second blames the server and has no words
// to quote.
TEST_F(SecureSessionTest, ARefusedLoginSaysWhatToDoAboveTheServersWords) {
  struct Case {
    const char* what;
    const char* offered;
    const char* settings;
    const char* secret;
    std::string refusal;  // the server's reply to a password login, when it refuses them all
    bool forge;           // SCRAM signed without the password's keys
    // False in the two forged cases: there the password was not turned down, so the user must not
    // be told to check it.
    bool loginRefused;
    std::string failure;
    // Compared with its CR LF, as the session keeps the server's lines unchanged.
    std::string serverWords;
    std::string lastLine;  // the last line the server read
  };
  const std::string check =
      "The server refused the login of me@provider.example on 127.0.0.1: check the password (or the token "
      "command)";
  const std::string invalid = "535 5.7.8 Authentication credentials invalid\r\n";
  const std::string tokenRefused = "535 5.7.8 Username and Password not accepted\r\n";
  // A refused token takes one more round: the server first sends an error document, the client
  // must answer it (with an empty line for XOAUTH2, with AQ== for OAUTHBEARER), and only then
  // comes the 535. That is why serverWords holds both texts. After a forged signature the client
  // sends "*", which cancels the exchange. The 550 gets its own advice, because a new password
  // would not help there.
  const Case cases[] = {
      {"wrong password, PLAIN", "PLAIN", "auth plain\n", "wrong", "", false, true, check, invalid, "?"},
      {"wrong password, LOGIN", "LOGIN", "auth login\n", "wrong", "", false, true, check, invalid, "?"},
      {"wrong password, SCRAM-SHA-256", "SCRAM-SHA-256", "auth scram-sha-256\n", "wrong", "", false, true,
       check, invalid, "?"},
      {"a server that cannot prove it knows the password", "SCRAM-SHA-256", "auth scram-sha-256\n", kPassword,
       "", true, false,
       "The server 127.0.0.1 could not prove that it knows the password of me@provider.example: Velmo "
       "stopped "
       "the login",
       "", "*"},
      {"the same with SCRAM-SHA-1", "SCRAM-SHA-1", "auth scram-sha-1\n", kPassword, "", true, false,
       "The server 127.0.0.1 could not prove that it knows the password of me@provider.example: Velmo "
       "stopped "
       "the login",
       "", "*"},
      {"a refused token, XOAUTH2", "XOAUTH2", "auth xoauth2\n", "expired", "", false, true, check,
       "{\"status\": \"401\", \"schemes\": \"bearer\", \"scope\": \"https://mail.example/\"}\r\n" +
           tokenRefused,
       ""},
      {"a refused token, OAUTHBEARER", "OAUTHBEARER", "auth oauthbearer\n", "expired", "", false, true, check,
       "{\"status\": \"invalid_token\", \"scope\": \"https://mail.example/\", \"openid-configuration\": "
       "\"https://provider.example/.well-known/openid-configuration\"}\r\n" +
           tokenRefused,
       "AQ=="},
      {"password logins turned off", "PLAIN,LOGIN", "auth on\n", kPassword,
       "550 5.7.30 Basic authentication is not supported for Client Submission", false, true,
       "The server refused the login of me@provider.example on 127.0.0.1: this provider takes no password "
       "and "
       "wants OAuth2 (see \"Providers that want OAuth2\" in Velmo's README)",
       "550 5.7.30 Basic authentication is not supported for Client Submission\r\n", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer::Security security = Server(false, c.offered);
    security.token = kToken;
    security.refusal = c.refusal;
    security.forgeSignature = c.forge;
    RealSmtpServer server(security);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    const Outcome outcome =
        OpenAndSend(TestAccount("127.0.0.1", server.Port(), Trust() + "tls on\n" + c.settings), c.secret);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.loginRefused, c.loginRefused);
    EXPECT_EQ(outcome.serverWords, c.serverWords);
    const std::vector<std::string> lines = server.Lines();
    // lines.back() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    if (c.lastLine != "?") {
      EXPECT_EQ(lines.back(), c.lastLine);
    }
    EXPECT_FALSE(server.WaitForMessage(0, 0ms).found);
  }
}

// Covers settings that work before any login: the name in EHLO, the pinned fingerprint, and which
// trust file applies when the defaults and the account differ.
TEST_F(SecureSessionTest, NamesItselfAndTrustsAsTheAccountSays) {
  const std::string right = Fingerprint(fCertificates.ServerCertificate());
  // 32 bytes as two hex digits each, with 31 colons between them: 64 + 31 = 95.
  ASSERT_EQ(right.size(), 95u) << right;
  std::string lower = right;
  // The pin must match in either case of its letters, so the same digits are tried in lower case.
  for (char& c : lower) c = char(tolower(c));
  std::string wrong = right;
  // Changes one digit and keeps the form valid, so the pin passes the check of the account and
  // fails only against the server's certificate.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  const std::string other = "tls_trust_file " + fCertificates.OtherCaFile() + "\n";
  struct Case {
    const char* what;
    std::string defaults;  // the lines of "defaults", before the account
    std::string settings;
    const char* failure;  // "" when it opens
    std::vector<std::string> opening;
  };
  const std::vector<std::string> ehlo = {"EHLO velmo.localdomain", "STARTTLS", "EHLO velmo.localdomain"};
  // A pin takes the place of the CA check in both directions: the right one is enough although the
  // trust file names another CA, and a wrong one refuses a certificate that the CA would vouch
  // for. For the trust file, a bare tls_trust_file in the account overrides the one in the
  // defaults, while leaving the line out inherits it.
  const Case cases[] = {
      {"domain",
       "",
       Trust() + "tls on\ndomain laptop.example.org\n",
       "",
       {"EHLO laptop.example.org", "STARTTLS", "EHLO laptop.example.org"}},
      {"the right pin trusts a certificate no CA here signed", "",
       other + "tls on\ntls_fingerprint " + right + "\n", "", ehlo},
      {"a pin in lower case", "", "tls on\ntls_fingerprint " + lower + "\n", "", ehlo},
      {"a wrong pin refuses a trusted certificate",
       "",
       Trust() + "tls on\ntls_fingerprint " + wrong + "\n",
       "The certificate of 127.0.0.1 does not have the fingerprint that the account pins",
       {"EHLO velmo.localdomain", "STARTTLS"}},
      {"an empty trust file is the system's, not the defaults'",
       Trust(),
       "tls on\ntls_trust_file\n",
       "The certificate of 127.0.0.1 is not trusted",
       {"EHLO velmo.localdomain", "STARTTLS"}},
      {"the defaults' trust file when the account gives none", Trust(), "tls on\n", "", ehlo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealSmtpServer::Security security = Server(false);
    security.user.clear();  // no login: what is checked here comes before it
    RealSmtpServer server(security);
    ASSERT_NE(server.Port(), 0);
    // Written out here because TestAccount has no place for a defaults section and adds a user,
    // which these cases do without.
    const std::string text = "defaults\n" + c.defaults + "account test\nhost 127.0.0.1\nport " +
                             std::to_string(server.Port()) + "\n" + c.settings;
    const MsmtpConfig config = MsmtpConfig::FromText(text);
    // The defaults section must not count as an account, and index 0 below needs one to exist.
    ASSERT_EQ(config.Accounts().size(), 1u);
    // The account itself is acceptable in every case, so a failure below comes from the
    // conversation with the server.
    EXPECT_EQ(SecureSession::Refusal(config.Accounts()[0]), "");
    const Outcome outcome = OpenAndSend(config.Accounts()[0]);
    EXPECT_EQ(outcome.opened, *c.failure == '\0') << outcome.failure;
    EXPECT_EQ(outcome.failure, c.failure);
    std::vector<std::string> lines = server.Lines();
    // An opening that succeeds goes on with the mail, so longer records are cut to the part under
    // test. A shorter one stays as it is and fails the comparison.
    if (lines.size() > c.opening.size()) lines.resize(c.opening.size());
    EXPECT_EQ(lines, c.opening);
    // Waits for the message only when one was sent; otherwise a single look is enough.
    EXPECT_EQ(server.WaitForMessage(0, outcome.opened ? kEventuallyBound : 0ms).found, outcome.opened);
  }
}

// What no real server does, on the scripted server's record of every byte.
TEST_F(SecureSessionTest, NothingGoesInClearWhenTlsCannotStart) {
  // Short waits let the case with the silent server end within seconds. The fixture's TearDown
  // puts the usual ones back.
  BNetEndpoint::SetDefaultTimeouts(2s, 2s);
  const char kGreeting[] = "220 test.example ESMTP\r\n";
  struct Case {
    const char* what;
    SmtpScript script;
    std::string settings;
    const char* failure;
    std::string received;  // what the server read; "TLS" for a TLS record
  };
  // However TLS fails, the client must not go on without it. The first server even offers AUTH in
  // clear and still gets nothing beyond EHLO. A wrong answer to the handshake and no answer at all
  // have different texts, and with implicit TLS the TLS record is the first thing the server
  // reads.
  const Case cases[] = {
      {"no STARTTLS offered",
       SmtpScript().Send(kGreeting).AwaitLine().Send("250-test.example\r\n250 AUTH PLAIN LOGIN\r\n"),
       "tls on\nauth on\n", "The server 127.0.0.1 does not offer STARTTLS", "EHLO velmo.localdomain\r\n"},
      {"STARTTLS accepted, then a server that does not speak TLS",
       SmtpScript()
           .Send(kGreeting)
           .AwaitLine()
           .Send("250-test.example\r\n250 STARTTLS\r\n")
           .AwaitLine()
           .Send("220 go ahead\r\n")
           .Await("\x16\x03")  // the client's first TLS record
           .Send("250 not TLS\r\n")
           .Close(),
       "tls on\nauth on\n", "The secure connection to 127.0.0.1 failed",
       "EHLO velmo.localdomain\r\nSTARTTLS\r\nTLS"},
      {"STARTTLS accepted, then silence",
       SmtpScript()
           .Send(kGreeting)
           .AwaitLine()
           .Send("250-test.example\r\n250 STARTTLS\r\n")
           .AwaitLine()
           .Send("220 go ahead\r\n"),
       "tls on\n", "127.0.0.1 did not complete the secure connection in time",
       "EHLO velmo.localdomain\r\nSTARTTLS\r\nTLS"},
      {"TLS from the first byte to a server in clear", SmtpScript().Send(kGreeting).Await("\n").Close(),
       "tls on\ntls_starttls off\n", "The secure connection to 127.0.0.1 failed", "TLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedSmtpServer server(c.script);
    const Outcome outcome = OpenAndSend(TestAccount("127.0.0.1", server.Port(), Trust() + c.settings));
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.failure, c.failure);
    std::string received = server.Received();
    // A TLS handshake record (RFC 8446 5.1: type 22, version 3.x) stands
    // for itself; nothing in clear may follow it.
    const size_t record = received.find("\x16\x03");
    // The bytes of a handshake differ from run to run, so "TLS" stands in for everything from the
    // record on. When there is no record the text is compared as it came.
    if (record != std::string::npos) received = received.substr(0, record) + "TLS";
    EXPECT_EQ(received, c.received);
  }
}

// Refusal judges the account's settings alone, so no server runs and the host "h" is not
// contacted. An empty result means that the account can be used.
TEST(SecureSession, RefusesWhatItCannotUseBeforeAnyPassword) {
  struct Case {
    const char* settings;
    const char* refusal;
  };
  // The TLS rule depends on the login: "auth off" passes without TLS, while xoauth2 is refused
  // because a token needs the same protection as a password. cram-md5 is refused even with TLS on.
  // A pin must have 32 bytes, so both the 3 bytes of 01:23:45 and the 20 bytes of 40 hex digits
  // are turned down.
  const Case cases[] = {
      {"auth on\n", "Account test logs in without TLS: Velmo sends a password only over TLS (tls on)"},
      {"auth login\ntls off\n",
       "Account test logs in without TLS: Velmo sends a password only over TLS (tls on)"},
      {"tls on\nauth cram-md5\n", "Velmo cannot log in with cram-md5 (account test)"},
      {"auth xoauth2\n", "Account test logs in without TLS: Velmo sends a password only over TLS (tls on)"},
      {"tls on\ntls_crl_file /etc/ssl/crl.pem\n",
       "Account test uses tls_crl_file, which Velmo does not support"},
      {"source_ip 10.0.0.2\n", "Account test uses source_ip, which Velmo does not support"},
      {"tls on\ntls_fingerprint 01:23:45\n",
       "The tls_fingerprint of account test is no SHA-256 fingerprint (32 bytes in hex, as 01:23:...:EF)"},
      {"tls on\ntls_fingerprint 0123456789abcdef0123456789abcdef01234567\n",  // SHA-1's length
       "The tls_fingerprint of account test is no SHA-256 fingerprint (32 bytes in hex, as 01:23:...:EF)"},
      {"tls on\nauth scram-sha-256\n", ""},
      {"tls on\nauth oauthbearer\n", ""},
      {"tls on\nauth on\n", ""},
      {"tls on\n", ""},
      {"auth off\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecureSession::Refusal(TestAccount("h", 25, c.settings)), c.refusal) << c.settings;
}

}  // namespace
