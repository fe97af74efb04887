// SPDX-License-Identifier: MIT
// Deliveries into a maildir on real folders of a temporary home: whole
// files in new, private modes, unique names, and nothing left behind by a
// delivery that fails.
#include "platform/storage/Maildir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"
#include "tests/support/UnwritableFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

mode_t Mode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class MaildirTest : public ::testing::Test {
 protected:
  TempHome home;
  // Below folders that do not exist yet, as the state home's may not.
  const std::string root = home.Home() + "/.local/state/velmo/outbox";
};

TEST_F(MaildirTest, ADeliveryLandsWholeInNewWithPrivateModes) {
  const Maildir maildir(root);
  const std::string message = "From: me@example.org\r\nSubject: Hi\r\n\r\nBody\r\n";
  std::string name;
  ASSERT_EQ(maildir.Deliver(message, &name), B_OK);
  EXPECT_EQ(Names(root + "/new"), std::vector<std::string>{name});
  EXPECT_EQ(Content(root + "/new/" + name), message);
  EXPECT_EQ(Mode(root + "/new/" + name), 0600u);
  EXPECT_TRUE(fs::is_empty(root + "/tmp"));
  EXPECT_TRUE(fs::is_empty(root + "/cur"));
  for (const char* folder : {"", "/tmp", "/new", "/cur"}) EXPECT_EQ(Mode(root + folder), 0700u) << folder;
  EXPECT_EQ(Mode(home.Home() + "/.local/state/velmo"), 0700u);
  // Made already: Make is content, and a second delivery goes beside.
  EXPECT_EQ(maildir.Make(), B_OK);
  ASSERT_EQ(maildir.Deliver("", nullptr), B_OK);
  EXPECT_EQ(Names(root + "/new").size(), 2u);
}

// A maildir that loses a folder (a user's clean-up) gets it back at the
// next delivery, which looks for folders only when one is missing.
TEST_F(MaildirTest, ADeliveryMakesAFolderThatWentMissing) {
  const Maildir maildir(root);
  for (const char* gone : {"/new", "/tmp", ""}) {
    SCOPED_TRACE(gone);
    ASSERT_EQ(maildir.Make(), B_OK);
    fs::remove_all(root + gone);
    std::string name;
    ASSERT_EQ(maildir.Deliver("again", &name), B_OK);
    EXPECT_EQ(Content(root + "/new/" + name), "again");
    EXPECT_EQ(Mode(root + "/new"), 0700u);
  }
}

// A message dropped is gone for every reader at once; Remove and Drop
// then Flush leave the same folder.
TEST_F(MaildirTest, DropTakesAMessageOutAtOnceAndFlushKeepsItOut) {
  const Maildir maildir(root);
  std::string first, second;
  ASSERT_EQ(maildir.Deliver("one", &first), B_OK);
  ASSERT_EQ(maildir.Deliver("two", &second), B_OK);
  EXPECT_EQ(maildir.Drop(first), B_OK);
  EXPECT_EQ(Names(root + "/new"), std::vector<std::string>{second});
  EXPECT_EQ(maildir.Flush(), B_OK);
  EXPECT_EQ(maildir.Drop(first), B_OK) << "gone already";
  EXPECT_EQ(maildir.Remove(second), B_OK);
  EXPECT_TRUE(fs::is_empty(root + "/new"));
}

// Oldest first by the time a name holds, whatever the number of its
// digits; names of another form last.
TEST_F(MaildirTest, DeliveriesSortByTheTimeTheirNamesHold) {
  std::vector<std::string> names = {
      "odd-name",
      "1000000000.M000001P1Q1R0000000000000000.host",
      "999999999.M999999P1Q1R0000000000000000.host",
      "1000000000.M000000P9Q2R0000000000000000.host",
      "1000000000.M000000P1Q1R0000000000000000.host",
  };
  std::sort(names.begin(), names.end(), Maildir::DeliveredBefore);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "999999999.M999999P1Q1R0000000000000000.host",
                       "1000000000.M000000P1Q1R0000000000000000.host",
                       "1000000000.M000000P9Q2R0000000000000000.host",
                       "1000000000.M000001P1Q1R0000000000000000.host",
                       "odd-name",
                   }));
}

TEST_F(MaildirTest, NamesFollowTheConventionAndNeverRepeat) {
  const std::regex form(R"(\d+\.M\d{6}P\d+Q\d+R[0-9a-f]{16}\.[^/:]+)");
  std::set<std::string> names;
  for (int i = 0; i < 1000; i++) {
    const std::string name = Maildir::UniqueName();
    EXPECT_TRUE(std::regex_match(name, form)) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
}

TEST_F(MaildirTest, AFailedDeliveryLeavesNothingBehind) {
  const Maildir maildir(root);
  ASSERT_EQ(maildir.Make(), B_OK);
  {
    const UnwritableFolder locked(root + "/new");
    if (!locked.Effective()) GTEST_SKIP() << "the folder cannot be made unwritable here";
    std::string name = "unchanged";
    EXPECT_NE(maildir.Deliver("lost?", &name), B_OK);
    EXPECT_EQ(name, "unchanged");
  }
  EXPECT_TRUE(fs::is_empty(root + "/tmp"));
  EXPECT_TRUE(fs::is_empty(root + "/new"));

  home.WriteFile("file", "not a folder");
  EXPECT_EQ(Maildir(home.Home() + "/file").Deliver("x", nullptr), B_NOT_A_DIRECTORY);
}

}  // namespace
