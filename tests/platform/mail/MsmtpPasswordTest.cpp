// SPDX-License-Identifier: MIT
// Where a password comes from, in msmtp's order: the password line, the
// passwordeval command (first line, bounded in time), then ~/.netrc (the
// keyring has its own test, in a private D-Bus session).
#include "platform/mail/MsmtpPassword.h"

#include <gtest/gtest.h>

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
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

MsmtpAccount Account(const std::string& settings) {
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
  // The whole session is killed; the signal reaches the orphan at once,
  // its end a moment later.
  EXPECT_TRUE(Eventually([&] { return !Running(sleeper); })) << "the command's child still runs";
}

TEST(NetrcFile, FindsTheMachineAndLoginOrTheDefault) {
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
