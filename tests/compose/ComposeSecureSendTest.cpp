// SPDX-License-Identifier: MIT
// Sends from the compose form through msmtp accounts that ask for TLS and
// a login: to Debian's aiosmtpd with STARTTLS and one user, the status bar
// at every step, each failure's words, the password window, and the
// keyring of a private D-Bus session. An account with TLS and login off keeps the plain
// conversation, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ComposeSendFixture.h"
#include "tests/support/ParsedMail.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/ScriptedSmtpServer.h"
#include "tests/support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {
using TD = TestDriver;

// The same name goes into three places that must agree: the server's one login, the user line of
// the msmtp account, and the keyring lookups. The refusal text in EachFailureShowsItsOwnWords is
// built from it too.
constexpr char kUser[] = "me@provider.example";
constexpr char kPassword[] = "correct horse";
constexpr char kConfigFile[] = ".config/msmtp/config";
constexpr char kOpenToOthers[] =
    ": contains secrets and therefore must have no more than user read/write permissions";

class ComposeSecureSend : public ComposeSend {
 protected:
  void SetUp() override {
    ComposeSend::SetUp();
    ASSERT_TRUE(fCertificates.Ready()) << "openssl could not make the certificates";
  }

  // The server's certificate and one user who must log in over STARTTLS.
  RealSmtpServer::Security Server() const {
    // Returned by value so that a test can change its own copy, for instance with more login
    // methods or a token, before it constructs a server from it.
    RealSmtpServer::Security security;
    security.certificate = fCertificates.ServerCertificate();
    security.key = fCertificates.ServerKey();
    security.user = kUser;
    security.password = kPassword;
    return security;
  }

  // The default account of the fixture, then "provider" for 127.0.0.1 at
  // port with `settings`, in a file with `mode`.
  void WriteAccount(uint16 port, const std::string& settings, mode_t mode = 0600) const {
    fHome.WriteFile(kConfigFile, std::string("account default\nhost ") + kSmtpHost + "\nfrom " + kSender +
                                     "\n\naccount provider\nhost 127.0.0.1\nport " + std::to_string(port) +
                                     "\nuser " + kUser + "\n" + settings);
    // The mode is set on every call, not left to how the file was created: one case writes the
    // file with 0644, and the next needs 0600 again or it would fail for the wrong reason.
    ASSERT_EQ(chmod((fHome.Home() + "/" + kConfigFile).c_str(), mode), 0);
  }
  std::string Trust() const { return "tls_trust_file " + fCertificates.CaFile() + "\n"; }

  // Waits for the password window, answers it, and waits until it is gone,
  // so that the next send's window is never mistaken for this one.
  static void AnswerPassword(const char* typed, bool remember, const char* button) {
    ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Password") && TD::IsTypingHidden("T_password"); }))
        << "no password window";
    ASSERT_TRUE(TD::Type("T_password", typed));
    // The box is left alone when `remember` is false, so it keeps the state in which the window
    // opened. ThePasswordWindowAsksAndOnlyTheKeyringRemembers relies on that state being unticked,
    // also after a window that was ticked and then cancelled.
    if (remember) {
      ASSERT_TRUE(TD::Press("C_remember"));
    }
    ASSERT_TRUE(TD::Press(button));
    ASSERT_TRUE(TD::WaitFor([] { return !TD::IsShown("Password"); })) << "the password window stays";
  }

  TestCertificates fCertificates;
};

TEST_F(ComposeSecureSend, StartTlsAndLoginShowTheirStepsWithinTheHeloStep) {
  RealSmtpServer server(Server());
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  WriteAccount(server.Port(), Trust() + "tls on\nauth on\npassword \"" + kPassword + "\"\n");
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    const std::vector<StatusBarReading> states = SendUntil("B_send", "Your Email has been sent", kSuccess);
    std::vector<std::pair<std::string, float>> steps;
    // A step is kept when its words differ from the last kept one. The bar also changes in label
    // or colour alone, so QUIT shows up first in the working and then in the success colour, both
    // at 87.5, and counts once here. The two EHLO entries both stay, since STARTTLS lies between
    // them.
    for (const StatusBarReading& state : states)
      if (!state.trailingText.empty() && (steps.empty() || steps.back().first != state.trailingText))
        steps.emplace_back(state.trailingText, state.value);
    // Eight steps of 12.5 make up the bar. EHLO, STARTTLS, the second EHLO and AUTH share the 37.5
    // that HELO has in a plain send, so MAIL FROM is at 50 either way. The second EHLO is needed
    // because SMTP drops what was learnt before TLS started.
    const std::vector<std::pair<std::string, float>> want = {
        {"Resolving host", 12.5},
        {"Connecting host", 25},
        {"EHLO", 37.5},
        {"STARTTLS", 37.5},
        {"EHLO", 37.5},
        {"AUTH", 37.5},
        {"MAIL FROM", 50},
        {"RCPT TO", 62.5},
        {"DATA", 75},
        {"QUIT", 87.5},
        {"Your Email has been sent", 100},
    };
    EXPECT_EQ(steps, want);
  });
  RealSmtpServer::Message stored = server.WaitForMessage(0);
  ASSERT_TRUE(stored.found);
  EXPECT_EQ(stored.from, kSender);
  EXPECT_EQ(stored.data, Header(kSender, "you@example.net", "Hello", "example.org") + "Hi!\r\nBye\r\n");
  const ParsedMail parsed = ParsedMail::Read(server.Folder() + "/0.eml");
  ASSERT_TRUE(parsed.parsed);
  EXPECT_EQ(parsed.defects, std::vector<std::string>{});
  EXPECT_EQ(parsed.Header("Subject"), "Hello");
  EXPECT_EQ(parsed.content, "Hi!\r\nBye\r\n");
  // npos means not found: the password of the msmtp file must not be copied into the program's own
  // settings.
  EXPECT_EQ(fHome.ReadFile(kSettingsFile).find(kPassword), std::string::npos);
}

// The account names the submission port; the form names the server's.
// The account's TLS and login still hold: nothing of the mail goes in
// clear before STARTTLS.
TEST_F(ComposeSecureSend, TheHostsAccountHoldsOnAnotherPort) {
  RealSmtpServer server(Server());
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  // With 587 by chance, the form and the account would name the same port and the test would prove
  // nothing.
  ASSERT_NE(server.Port(), 587);
  WriteAccount(587, Trust() + "tls on\nauth on\npassword \"" + kPassword + "\"\n");
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    SendUntil("B_send", "Your Email has been sent", kSuccess);
  });
  const std::vector<std::string> lines = server.Lines();
  const auto startTls = std::find(lines.begin(), lines.end(), "STARTTLS");
  ASSERT_NE(startTls, lines.end()) << "no STARTTLS; the server read: " << testing::PrintToString(lines);
  // rfind with position 0 can match at the start of the line and nowhere else, so it is a prefix
  // test. EHLO is the one command that may come before STARTTLS; a MAIL FROM or AUTH there would
  // have gone out unencrypted.
  for (auto line = lines.begin(); line != startTls; ++line)
    EXPECT_EQ(line->rfind("EHLO", 0), 0u) << "in clear: " << *line;
  EXPECT_TRUE(server.WaitForMessage(0).found);
}

// A token tool's token is used as a password is, and never asked for.
TEST_F(ComposeSecureSend, SendsWithTheTokenOfATokenTool) {
  RealSmtpServer::Security security = Server();
  security.methods = "PLAIN,OAUTHBEARER";
  security.token = "ya29.from-the-tool";
  RealSmtpServer server(security);
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  // The account has no password line, just the command. echo ends its output with a line end,
  // which is not part of the token the server holds.
  WriteAccount(server.Port(),
               Trust() + "tls on\nauth oauthbearer\npasswordeval \"echo ya29.from-the-tool\"\n");
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    SendUntil("B_send", "Your Email has been sent", kSuccess);
  });
  EXPECT_TRUE(server.WaitForMessage(0).found);
  EXPECT_FALSE(TD::IsShown("Password"));
}

TEST_F(ComposeSecureSend, EachFailureShowsItsOwnWords) {
  struct Case {
    const char* what;
    std::string settings;
    std::string trailing;
    const char* title;
    std::string alert;
    size_t linesRead;        // by the server: only QUIT after a refusal
    mode_t mode = 0600;      // of the msmtp file
    std::string netrc = "";  // ~/.netrc, open to others, when not empty
  };
  const std::string config = fHome.Home() + "/" + kConfigFile;
  const std::string netrc = fHome.Home() + "/.netrc";
  const std::string password = std::string("password \"") + kPassword + "\"\n";
  const std::string refused = std::string("The server refused the login of ") + kUser +
                              " on 127.0.0.1: check the password (or the token command)";
  const std::string noToken =
      "Account provider logs in with oauthbearer and has no token: give a token command in passwordeval, or "
      "set up Velmo's own sign-in for 127.0.0.1 in " +
      fHome.ConfigDir() + "/velmo/oauth2.conf (see \"Providers that want OAuth2\" in Velmo's README)";
  // The line counts follow the conversation. An untrusted certificate ends it after EHLO and
  // STARTTLS: 2. A wrong password gets as far as EHLO, STARTTLS, EHLO, AUTH and then QUIT: 5. With
  // XOAUTH2 the server sends its JSON error as a challenge that the client has to answer before
  // the 535 comes, which adds one line: 6. Rows with 0 fail on the account's files alone, before
  // anything is said to the server.
  const Case cases[] = {
      {"untrusted certificate",
       "tls_trust_file " + fCertificates.OtherCaFile() + "\ntls on\nauth on\n" + password,
       "The certificate of 127.0.0.1 is not trusted", "Sending failed",
       "The certificate of 127.0.0.1 is not trusted", 2},
      {"wrong password", Trust() + "tls on\nauth on\npassword wrong\n", refused, "Sending failed",
       refused + "\n\n535 5.7.8 Authentication credentials invalid\n", 5},
      {"a refused token", Trust() + "tls on\nauth xoauth2\npasswordeval \"echo expired\"\n", refused,
       "Sending failed",
       refused + "\n\n{\"status\": \"401\", \"schemes\": \"bearer\", \"scope\": \"https://mail.example/\"}\n"
                 "535 5.7.8 Username and Password not accepted\n",
       6},
      {"a token account without a token", Trust() + "tls on\nauth oauthbearer\n", noToken, "Sending failed",
       noToken, 0},
      {"a known line Velmo does not support",
       Trust() + "tls on\nauth on\ntls_crl_file /etc/crl.pem\n" + password,
       "Account provider uses tls_crl_file, which Velmo does not support", "Sending failed",
       "Account provider uses tls_crl_file, which Velmo does not support", 0},
      {"login without TLS", "auth on\n" + password,
       "Account provider logs in without TLS: Velmo sends a password only over TLS (tls on)",
       "Sending failed",
       "Account provider logs in without TLS: Velmo sends a password only over TLS (tls on)", 0},
      {"a password file others may read", Trust() + "tls on\nauth on\n" + password, config + kOpenToOthers,
       "Sending failed", config + kOpenToOthers, 0, 0644},
      {"a netrc others may read", Trust() + "tls on\nauth on\n", netrc + kOpenToOthers, "Sending failed",
       netrc + kOpenToOthers, 0, 0600, std::string("machine 127.0.0.1 login ") + kUser + " password horse\n"},
  };
  Start();
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      RealSmtpServer::Security security = Server();
      // All four methods are offered so that a refusal is about the credentials and not about a
      // method the server lacks.
      security.methods = "PLAIN,LOGIN,XOAUTH2,OAUTHBEARER";
      security.token = "ya29.valid";
      RealSmtpServer server(security);
      ASSERT_NE(server.Port(), 0);
      WriteAccount(server.Port(), c.settings, c.mode);  // read again at every send
      if (!c.netrc.empty()) {
        fHome.WriteFile(".netrc", c.netrc);
        ASSERT_EQ(chmod(netrc.c_str(), 0644), 0);
      }
      Fill("127.0.0.1", std::to_string(server.Port()));
      SendUntil("B_send", c.trailing.c_str(), kFailure);
      AlertReading alert;
      ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
      EXPECT_EQ(alert.title, c.title);
      EXPECT_EQ(alert.text, c.alert);
      EXPECT_EQ(alert.type, B_STOP_ALERT);
      // The alert has to be answered and gone before the next round, or FindAlert there would read
      // this one.
      ASSERT_TRUE(TD::AnswerAlert(0));
      EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      EXPECT_EQ(server.Lines().size(), c.linesRead);
      EXPECT_FALSE(server.WaitForMessage(0, 0ms).found);
      // A .netrc left behind would be found by a case that runs after this one. For the cases that
      // wrote none, unlink fails and that is ignored.
      unlink(netrc.c_str());
    }
  });
}

// An account whose password is in no file: the keyring of a private
// D-Bus session, or the window.
class ComposeKeyringSend : public ComposeSecureSend {
 protected:
  void SetUp() override {
    ComposeSecureSend::SetUp();
    ASSERT_TRUE(fKeyring.Ready()) << "dbus-daemon or gnome-keyring-daemon did not start";
    ASSERT_NE(fServer.Port(), 0) << "aiosmtpd did not start";
    // Without password or passwordeval in the account, and with no .netrc written, the keyring and
    // the window are what is left to give the password.
    WriteAccount(fServer.Port(), Trust() + "tls on\nauth on\n");
  }

  // Members of the base classes are constructed first, so fHome and fCertificates exist when these
  // two initialisers use them. Both objects are made here, before SetUp checks them.
  PrivateKeyring fKeyring{fHome.Home()};
  RealSmtpServer fServer{Server()};
};

TEST_F(ComposeKeyringSend, ThePasswordWindowAsksAndOnlyTheKeyringRemembers) {
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(fServer.Port()));
    // Typed without "Remember": used for this send only.
    ASSERT_TRUE(TD::Press("B_send"));
    AnswerPassword(kPassword, false, "B_ok");
    StatusBarReading bar;
    EXPECT_TRUE(TD::WaitFor(
        [&] { return TD::ReadStatusBar(kBar, &bar) && bar.trailingText == "Your Email has been sent"; }));
    EXPECT_EQ(fKeyring.Lookup("127.0.0.1", kUser), "");
    // The next send asks again; Cancel stops it before any connection.
    ASSERT_TRUE(TD::Press("B_send"));
    // The box is ticked and yet nothing may be stored: Cancel discards the password together with
    // the wish to keep it.
    AnswerPassword("anything", true, "B_cancel");
    // These words replace those of the first send, so the wait for "Your Email has been sent"
    // below cannot be met by the old text.
    EXPECT_TRUE(TD::WaitFor(
        [&] { return TD::ReadStatusBar(kBar, &bar) && bar.trailingText == "No password given"; }));
    EXPECT_EQ(fKeyring.Lookup("127.0.0.1", kUser), "");
    // "Remember" stores it in the keyring once the mail was sent.
    ASSERT_TRUE(TD::Press("B_send"));
    AnswerPassword(kPassword, true, "B_ok");
    EXPECT_TRUE(TD::WaitFor([&] {
      return TD::ReadStatusBar(kBar, &bar) && bar.trailingText == "Your Email has been sent" &&
             bar.value == 100;
    }));
  });
  EXPECT_EQ(fKeyring.Lookup("127.0.0.1", kUser), kPassword);
  // Three presses, two mails: numbers 0 and 1 come from the first and the third send, and the
  // cancelled one must not have led to a number 2.
  EXPECT_TRUE(fServer.WaitForMessage(1).found);
  EXPECT_FALSE(fServer.WaitForMessage(2, 0ms).found);
}

TEST_F(ComposeKeyringSend, ReturnInThePasswordFieldAnswersAsOkDoes) {
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(fServer.Port()));
    ASSERT_TRUE(TD::Press("B_send"));
    ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Password") && TD::IsTypingHidden("T_password"); }));
    ASSERT_TRUE(TD::Type("T_password", kPassword));
    ASSERT_TRUE(TD::PressKey("Password", B_RETURN));
    EXPECT_TRUE(TD::WaitFor([] { return !TD::IsShown("Password"); })) << "Return left the window open";
    StatusBarReading bar;
    EXPECT_TRUE(TD::WaitFor(
        [&] { return TD::ReadStatusBar(kBar, &bar) && bar.trailingText == "Your Email has been sent"; }));
  });
  EXPECT_TRUE(fServer.WaitForMessage(0).found);
}

TEST_F(ComposeKeyringSend, SendsWithThePasswordSecretToolStored) {
  // The password is stored before the program starts. Nothing here would answer a password window,
  // so a send that waited for one would not reach the success that SendUntil looks for.
  ASSERT_TRUE(fKeyring.Store("127.0.0.1", kUser, kPassword));
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(fServer.Port()));
    SendUntil("B_send", "Your Email has been sent", kSuccess);
    EXPECT_FALSE(TD::IsTypingHidden("T_password")) << "the window asked although the keyring had it";
  });
  EXPECT_TRUE(fServer.WaitForMessage(0).found);
}

// No keyring answers (the test's session bus is not there): the mail is
// sent and the bar says so; an alert then says the password was not kept.
TEST_F(ComposeSecureSend, AKeyringThatRefusesIsToldAfterTheMailWasSent) {
  RealSmtpServer server(Server());
  ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
  WriteAccount(server.Port(), Trust() + "tls on\nauth on\n");
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    ASSERT_TRUE(TD::Press("B_send"));
    AnswerPassword(kPassword, true, "B_ok");
    AlertReading alert;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }, 20000)) << "no alert";
    EXPECT_EQ(alert.title, "Password not kept");
    // rfind at position 0 compares the start of the text; what follows the colon is the reason,
    // which is not fixed here.
    EXPECT_EQ(alert.text.rfind("The mail was sent, but the password could not be kept in the keyring: ", 0),
              0u)
        << alert.text;
    EXPECT_EQ(alert.type, B_WARNING_ALERT);
    EXPECT_EQ(alert.text.find(kPassword), std::string::npos);
    StatusBarReading bar;
    // Read once without waiting: by the time the alert is up, the bar must already be in its final
    // state.
    ASSERT_TRUE(TD::ReadStatusBar(kBar, &bar));
    EXPECT_EQ(bar.trailingText, "Your Email has been sent");
    EXPECT_EQ(bar.color, Opaque(kSuccess));
    EXPECT_EQ(bar.value, 100);
    ASSERT_TRUE(TD::AnswerAlert(0));
  });
  EXPECT_TRUE(server.WaitForMessage(0).found);
}

TEST_F(ComposeSecureSend, AnAccountWithTlsAndLoginOffKeepsThePlainConversation) {
  ScriptedSmtpServer server(SmtpScript::Successful());
  // The password line is there to show that it stays unused: with auth off the conversation has
  // HELO and no AUTH.
  WriteAccount(server.Port(), "tls off\nauth off\npassword unused\n");
  Start();
  Run([&] {
    Fill("127.0.0.1", std::to_string(server.Port()));
    SendUntil("B_send", "Your Email has been sent", kSuccess);
  });
  EXPECT_EQ(server.Received(),
            "HELO velmo.localdomain\r\nMAIL FROM:<me@example.org>\r\nRCPT TO:<you@example.net>\r\n"
            "DATA\r\n" +
                Header(kSender, "you@example.net", "Hello", "example.org") + "Hi!\r\nBye\r\n.\r\nQUIT\r\n");
}

}  // namespace
