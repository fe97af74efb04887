// SPDX-License-Identifier: MIT
// Where a password comes from, in msmtp's order: the password line, the
// passwordeval command (first line, bounded in time), then ~/.netrc (the
// keyring has its own test, in a private D-Bus session).
#include "platform/mail/MsmtpPassword.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/mail/MsmtpConfig.h"
#include "platform/mail/NetrcFile.h"
#include "platform/mail/PasswordCommand.h"
#include "tests/support/DesktopHome.h"
#include "tests/support/Eventually.h"

using namespace std::chrono_literals;

namespace {

// True while the process runs (a zombie waiting for its reaper does not).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A process that is gone has no stat file, so the read fails and it counts as not running.
  if (!std::getline(stat, line)) return false;
  // The state letter follows the command name in brackets, as in "1234 (sleep) S". The last
  // bracket is searched for because the name may itself contain one; the letter is two places
  // further on.
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// True once the process has ended: a signal
// reaches it at once, its end a moment later.
bool EndsSoon(pid_t pid) {
  return Eventually([&] { return !Running(pid); });
}

MsmtpAccount Account(const std::string& settings) {
  // The fixed lines give the host and user that the .netrc entry below is written for. The account
  // is returned by value because the configuration ends with this function.
  MsmtpConfig config = MsmtpConfig::FromText("account a\nhost smtp.example\nuser me\n" + settings,
                                             MsmtpConfig::Passwords::kRead);
  return config.Accounts().at(0);
}

class MsmtpPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No keyring answers in this test: no session bus.
    fHome.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + fHome.Home() + "/no-bus");
    fHome.WriteFile(".netrc", "machine smtp.example login me password from-netrc\n");
    chmod((fHome.Home() + "/.netrc").c_str(), 0600);
  }
  void TearDown() override { PasswordCommand::SetTimeout(PasswordCommand::kTimeout); }

  DesktopHome fHome;
};

TEST_F(MsmtpPasswordTest, TakesTheFirstSourceThatGivesOne) {
  PasswordCommand::SetTimeout(2s);
  struct Case {
    const char* what;
    const char* settings;
    status_t result;
    const char* password;
    const char* failure;
  };
  const Case cases[] = {
      {"password line first", "password \"in file\"\npasswordeval echo never\n", B_OK, "in file", ""},
      {"the command's first line", "passwordeval \"printf 'first\\\\nsecond\\\\n'\"\n", B_OK, "first", ""},
      {"a line without its end", "passwordeval printf %s 'x y'\n", B_OK, "x y", ""},
      {"more than a pipe holds after it", "passwordeval \"echo first; head -c 300000 /dev/zero\"\n", B_OK,
       "first", ""},
      {"a command that prints nothing goes on", "passwordeval true\n", B_OK, "from-netrc", ""},
      {"no command: netrc", "", B_OK, "from-netrc", ""},
      {"a failing command", "passwordeval \"echo oops; exit 3\"\n", B_ERROR, "",
       "The password command of account a failed"},
  };
  for (const Case& c : cases) {
    SecretText password;
    std::string failure;
    EXPECT_EQ(MsmtpPassword::Find(Account(c.settings), &password, &failure), c.result) << c.what;
    EXPECT_EQ(password.Text(), c.password) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }
}

// A token tool comes first, then the keyring (none answers here), then the
// password line; ~/.netrc holds passwords, not tokens. Nothing found is
// where this program's own sign-in takes over.
TEST_F(MsmtpPasswordTest, FindsAnAccessTokenWhereMsmtpFindsAPassword) {
  PasswordCommand::SetTimeout(2s);
  struct Case {
    const char* what;
    const char* settings;
    status_t result;
    const char* token;
    const char* failure;
    bool hasSource;
  };
  const Case cases[] = {
      {"the token command before the password line", "passwordeval \"echo ya29.tool\"\npassword stale\n",
       B_OK, "ya29.tool", "", true},
      {"a command that prints nothing: the password line", "passwordeval true\npassword ya29.line\n", B_OK,
       "ya29.line", "", true},
      {"the password line alone", "password ya29.line\n", B_OK, "ya29.line", "", true},
      {"a failing token command", "passwordeval \"exit 2\"\npassword ya29.line\n", B_ERROR, "",
       "The password command of account a failed", true},
      {"no source: not netrc's password", "", B_NAME_NOT_FOUND, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MsmtpAccount account = Account(std::string("auth xoauth2\n") + c.settings);
    SecretText token;
    std::string failure;
    EXPECT_EQ(MsmtpPassword::FindToken(account, &token, &failure), c.result);
    EXPECT_EQ(token.Text(), c.token);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(MsmtpPassword::HasTokenSource(account), c.hasSource);
  }
}

TEST_F(MsmtpPasswordTest, ACommandThatNeverEndsIsStoppedInTime) {
  PasswordCommand::SetTimeout(300ms);
  // It holds its output open, and so does the child it leaves behind.
  const std::string pidFile = fHome.Home() + "/sleeper";
  const MsmtpAccount account = Account("passwordeval \"sleep 60 & echo $! > " + pidFile + "; wait\"\n");
  SecretText password;
  std::string failure;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MsmtpPassword::Find(account, &password, &failure), B_TIMED_OUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(password.IsEmpty());
  EXPECT_EQ(failure, "The password command of account a did not finish in time");
  const pid_t sleeper = pid_t(std::stol(fHome.ReadFile("sleeper")));
  EXPECT_TRUE(EndsSoon(sleeper)) << "the command's child still runs";
}

// The command ends at once, but children of it keep its output open: one
// in its process group, one that left for a session of its own. The line
// counts as soon as the command has ended; the group goes with it, the
// other child is the command's own business.
TEST_F(MsmtpPasswordTest, ChildrenThatKeepTheOutputOpenAreNotWaitedFor) {
  PasswordCommand::SetTimeout(20s);
  const std::string home = fHome.Home();
  // It ends only once the other child has left its group.
  const MsmtpAccount account = Account(
      "passwordeval \"echo in-time; sleep 60 & echo $! > " + home + "/grouped; setsid sh -c 'echo $$ > " +
      home + "/left; exec sleep 60' & while [ ! -s " + home + "/left ]; do sleep 0.01; done\"\n");
  SecretText password;
  std::string failure;
  EXPECT_EQ(MsmtpPassword::Find(account, &password, &failure), B_OK);
  EXPECT_EQ(password.Text(), "in-time");
  EXPECT_EQ(failure, "");
  const pid_t grouped = pid_t(std::stol(fHome.ReadFile("grouped")));
  const pid_t left = pid_t(std::stol(fHome.ReadFile("left")));
  EXPECT_TRUE(EndsSoon(grouped)) << "the child in the command's group still runs";
  EXPECT_TRUE(Running(left)) << "the child in a session of its own was ended";
  kill(left, SIGKILL);
}

// As msmtp: a netrc with a password, anyone's, that the group or others
// may use at all is refused, in msmtp's words, before its entries count.
TEST_F(MsmtpPasswordTest, ANetrcWithAPasswordMustBeTheUsersAlone) {
  const std::string refusal =
      fHome.Home() +
      "/.netrc: contains secrets and therefore must have no more than user read/write permissions";
  const std::string mine = "machine smtp.example login me password from-netrc\n";
  struct Case {
    const char* what;
    std::string text;
    mode_t mode;
    status_t result;
    const char* password;
  };
  const Case cases[] = {
      {"the user's alone", mine, 0600, B_OK, "from-netrc"},
      {"read-only for the user", mine, 0400, B_OK, "from-netrc"},
      {"readable by the group", mine, 0640, B_NOT_ALLOWED, ""},
      {"readable by others", mine, 0644, B_NOT_ALLOWED, ""},
      {"writable by the group", mine, 0620, B_NOT_ALLOWED, ""},
      {"another machine's password", "machine elsewhere login me password theirs\n", 0604, B_NOT_ALLOWED, ""},
      {"no password at all", "machine smtp.example login me\n", 0644, B_NAME_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    fHome.WriteFile(".netrc", c.text);
    ASSERT_EQ(chmod((fHome.Home() + "/.netrc").c_str(), c.mode), 0);
    SecretText password;
    std::string failure;
    EXPECT_EQ(MsmtpPassword::Find(Account(""), &password, &failure), c.result) << c.what;
    EXPECT_EQ(password.Text(), c.password) << c.what;
    EXPECT_EQ(failure, c.result == B_NOT_ALLOWED ? refusal : "") << c.what;
  }
}

TEST(NetrcFile, FindsTheMachineAndLoginOrTheDefault) {
  // The entry inside the macro comes before the real one and must not be found; the blank line
  // ends the macro. The default stands first, yet a matching machine further down still wins over
  // it.
  const std::string text =
      "default login me password fallback\n"
      "machine other.example login me password other\n"
      "macdef init\ncd /\nmachine smtp.example login me password inside-macro\n\n"
      "machine SMTP.Example\n\tlogin you\n\tpassword yours\n"
      "machine smtp.example login me account x password mine\n";
  struct Case {
    const char* host;
    const char* user;
    status_t result;
    const char* password;
  };
  // The default entry also needs the right login: "me" on an unknown host gets "fallback",
  // "nobody" gets nothing.
  const Case cases[] = {
      {"smtp.example", "me", B_OK, "mine"},
      {"smtp.example", "you", B_OK, "yours"},
      {"other.example", "me", B_OK, "other"},
      {"unknown.example", "me", B_OK, "fallback"},
      {"unknown.example", "nobody", B_NAME_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    SecretText password;
    EXPECT_EQ(NetrcFile::LookupIn(text, c.host, c.user, &password), c.result) << c.host << " " << c.user;
    EXPECT_EQ(password.Text(), c.password) << c.host << " " << c.user;
  }
  SecretText none;
  EXPECT_EQ(NetrcFile::LookupIn("", "smtp.example", "me", &none), B_NAME_NOT_FOUND);
}

}  // namespace
