// SPDX-License-Identifier: MIT
// The copy of each mail sent from the compose form, against a real SMTP
// server (aiosmtpd): the sent folder holds, as a maildir message, the very
// bytes the server stored; the settings turn it off; and a sent folder that
// cannot be used gives a warning while the mail still counts as sent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "tests/support/ComposeSendFixture.h"
#include "tests/support/RealSmtpServer.h"
#include "tests/support/UnwritableFolder.h"

namespace {
using TD = TestDriver;
namespace fs = std::filesystem;

constexpr char kSent[] = "Your Email has been sent";
constexpr char kNotKeptPrefix[] = "The mail was sent, but no copy of it could be kept: ";

mode_t Mode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class SentCopy : public ComposeSend {
 protected:
  std::string DataHome() const { return fHome.Home() + "/.local/share"; }
  std::string Folder() const { return DataHome() + "/velmo/sent"; }
  // What the settings file says of keeping copies; true while it does not
  // say (as an older file reads).
  bool SavedKeepSentCopy() const {
    BMessage saved;
    const std::string bytes = fHome.ReadFile(kSettingsFile);
    if (saved.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK) return true;
    bool keep = true;
    return saved.FindBool(kKeepSentCopyKey.name, &keep) != B_OK || keep;
  }

  // The files of one of the maildir's folders by name, with their bytes.
  std::map<std::string, std::string> Files(const char* sub) const {
    std::map<std::string, std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder() + "/" + sub, ignored))
      files[entry.path().filename()] = fHome.ReadFile(fs::relative(entry.path(), fHome.Home()));
    return files;
  }

  // Sends `body` to the server from the main window and waits until the
  // bar says the mail was sent.
  void SendTo(const RealSmtpServer& server, const char* body) {
    Fill("127.0.0.1", std::to_string(server.Port()), "you@example.net", "Kept", body);
    SendUntil("B_send", kSent, kSuccess);
  }

  // Waits a moment and says whether an alert is open.
  static bool AlertShown(AlertReading* alert) {
    TD::WaitFor([] { return false; }, 200);
    return TD::FindAlert(alert);
  }
};

TEST_F(SentCopy, TheSentFolderHoldsTheBytesTheServerStored) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"plain lines", "Hi!\nBye"},
      {"lines that begin with a dot", ".\n..hidden\n.end"},
      {"a last line ended", "one\ntwo\n"},
      {"text that goes quoted-printable",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n.dot after the encoded line"},
      {"a line over 998 bytes", std::string(1200, 'y') + "\n." + std::string(80, '.')},
      {"no text at all", ""},
  };
  Start();
  Run([&] {
    int index = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::map<std::string, std::string> before = Files("new");
      SendTo(server, c.body.c_str());
      const RealSmtpServer::Message stored = server.WaitForMessage(index++);
      ASSERT_TRUE(stored.found);
      // The bar says "sent" just before the copy is written.
      ASSERT_TRUE(TD::WaitFor([&] { return Files("new").size() == before.size() + 1; })) << "one new copy";
      std::map<std::string, std::string> after = Files("new");
      for (const auto& [name, bytes] : before) after.erase(name);
      const auto& [name, bytes] = *after.begin();
      EXPECT_EQ(bytes, stored.data);
      EXPECT_EQ(Mode(Folder() + "/new/" + name), mode_t(0600));
      AlertReading alert;
      EXPECT_FALSE(AlertShown(&alert)) << alert.text;
    }
  });
  for (const char* folder : {"", "/tmp", "/new", "/cur"})
    EXPECT_EQ(Mode(Folder() + folder), mode_t(0700)) << folder;
  EXPECT_TRUE(Files("tmp").empty());
  EXPECT_TRUE(Files("cur").empty());
}

// Whether copies are kept, as the settings file says and as the
// configuration window changes it.
struct ChoiceCase {
  const char* what;
  std::function<void(BMessage*)> settings;  // the file the start reads
  bool pressBox;                            // the window's box pressed, then Save
  bool kept;
};

class SentCopyChoice : public SentCopy, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SentCopyChoice, KeepsACopyOnlyWhereTheSettingsSaySo) {
  const ChoiceCase& c = GetParam();
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  BMessage settings(MSG_SETTINGS);
  settings.AddInt32(kEncodingKey.name, kDefaultEncoding);
  c.settings(&settings);
  WriteSettings(settings);
  Start();
  Run([&] {
    if (c.pressBox) {
      ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
      ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("KeepSentCheckBox") == 1; }));
      ASSERT_TRUE(TD::IsChecked("KeepSentCheckBox"));
      ASSERT_TRUE(TD::Press("KeepSentCheckBox"));
      ASSERT_TRUE(TD::WaitFor([] { return !TD::IsChecked("KeepSentCheckBox"); }));
      ASSERT_TRUE(TD::Press("SaveConfig"));
      ASSERT_TRUE(TD::Press("CloseConfig"));
      ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("MainConfView") == 0; }));
      // The application hands the saved settings to the form, then writes
      // the file: once the file says so, the form has them too.
      ASSERT_TRUE(TD::WaitFor([&] { return !SavedKeepSentCopy(); }));
    }
    SendTo(server, "Hi!");
    EXPECT_TRUE(server.WaitForMessage(0).found);
  });
  EXPECT_EQ(Files("new").size(), c.kept ? 1u : 0u);
  if (!c.kept) {
    EXPECT_FALSE(fs::exists(Folder())) << "not even the folder is made";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SentCopyChoice,
    ::testing::Values(ChoiceCase{"AnOlderFileWithoutTheChoice", [](BMessage*) {}, false, true},
                      ChoiceCase{"KeptInTheFile",
                                 [](BMessage* m) { m->AddBool(kKeepSentCopyKey.name, true); }, false, true},
                      ChoiceCase{"OffInTheFile",
                                 [](BMessage* m) { m->AddBool(kKeepSentCopyKey.name, false); }, false, false},
                      ChoiceCase{"TurnedOffInTheWindow", [](BMessage*) {}, true, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.what); });

// A sent folder that is no folder of the user's own, or that takes no
// file: the bar keeps saying the mail was sent, a warning says why no copy
// was kept, and nothing is written through a link.
TEST_F(SentCopy, AFolderThatCannotBeUsedWarnsAndTheMailStillCountsAsSent) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  const std::string elsewhere = fHome.Home() + "/elsewhere";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string why;  // what the alert says after the prefix, up to its end
  };
  const auto linkAt = [&](const std::string& link) {
    return [this, link, elsewhere] {
      fs::create_directories(elsewhere);
      fs::create_directories(fs::path(DataHome() + "/" + link).parent_path());
      fs::create_directory_symlink(elsewhere, DataHome() + "/" + link);
    };
  };
  const Case cases[] = {
      {"the sent folder a link", linkAt("velmo/sent"),
       "~/.local/share/velmo/sent is not a folder of your own."},
      {"the program's folder a link", linkAt("velmo"), "~/.local/share/velmo is not a folder of your own."},
      {"its new folder a link", linkAt("velmo/sent/new"),
       "~/.local/share/velmo/sent/new is not a folder of your own."},
      {"a folder others may write to",
       [&] {
         fs::create_directories(Folder());
         fs::permissions(Folder(), fs::perms::all);
       },
       "~/.local/share/velmo/sent is not a folder of your own."},
      {"a file in its place",
       [&] {
         fs::create_directories(DataHome() + "/velmo");
         fHome.WriteFile(".local/share/velmo/sent", "not a folder");
       },
       "~/.local/share/velmo/sent is not a folder of your own."},
  };
  Start();
  Run([&] {
    int index = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.prepare();
      SendTo(server, "Hi!");
      EXPECT_TRUE(server.WaitForMessage(index++).found);
      AlertReading alert;
      ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
      EXPECT_EQ(alert.title, "Copy not kept");
      EXPECT_EQ(alert.text, kNotKeptPrefix + c.why);
      EXPECT_EQ(alert.type, B_WARNING_ALERT);
      EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
      ASSERT_TRUE(TD::AnswerAlert(0));
      EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
      EXPECT_EQ(StatusBarHistory(kBar).States().back().trailingText, kSent);
      EXPECT_TRUE(!fs::exists(elsewhere) || fs::is_empty(elsewhere)) << "nothing written through the link";
      std::error_code ignored;
      fs::remove_all(DataHome() + "/velmo", ignored);
      fs::remove_all(elsewhere, ignored);
    }
  });
}

TEST_F(SentCopy, AFolderThatTakesNoFileWarnsAndLeavesNothingBehind) {
  RealSmtpServer server;
  ASSERT_NE(server.Port(), 0) << "python3-aiosmtpd missing";
  for (const char* folder : {"tmp", "new", "cur"}) fs::create_directories(Folder() + "/" + folder);
  fs::permissions(DataHome() + "/velmo", fs::perms::owner_all, fs::perm_options::replace);
  for (const char* folder : {"", "/tmp", "/new", "/cur"})
    fs::permissions(Folder() + folder, fs::perms::owner_all, fs::perm_options::replace);
  const UnwritableFolder locked(Folder() + "/tmp");
  if (!locked.Effective()) GTEST_SKIP() << "cannot make the sent folder unwritable here";
  Start();
  Run([&] {
    SendTo(server, "Hi!");
    AlertReading alert;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
    EXPECT_EQ(alert.title, "Copy not kept");
    EXPECT_EQ(alert.text.rfind(std::string(kNotKeptPrefix) + "~/.local/share/velmo/sent: ", 0), 0u)
        << alert.text;
    ASSERT_TRUE(TD::AnswerAlert(0));
    EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
  });
  EXPECT_TRUE(server.WaitForMessage(0).found);
  EXPECT_TRUE(Files("new").empty());
  EXPECT_TRUE(Files("tmp").empty());
}

}  // namespace
