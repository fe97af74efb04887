// SPDX-License-Identifier: MIT
// Files made whole before they get a name, and folders made with their
// parents, on real folders of a temporary home.
#include "platform/storage/NewFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/storage/BDirectory.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace fs = std::filesystem;

namespace {

// Checks that a new file can be filled with data and attributes while it has no name, and that
// Publish then makes it visible in its folder in one step. The tests follow that order of calls:
// construct on an existing folder, check, write, publish, then inspect the result from outside the
// class. The last test covers create_directory, which makes a folder together with its missing
// parents. The fixture only composes the folder's path, so each test decides whether a folder, a
// file or nothing is there.
class NewFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FolderKeepsUserXattrs(home.Home())); }

  TempHome home;
  const std::string folder = home.Home() + "/folder";
};

TEST_F(NewFileTest, TheFileAppearsOnlyWhenPublishedWithItsBytesAndAttributes) {
  fs::create_directories(folder);
  NewFile file(folder.c_str());
  ASSERT_EQ(file.InitCheck(), B_OK);
  ASSERT_EQ(file.Write("text", 4), 4);
  ASSERT_EQ(file.WriteAttr("META:email", 0, 0, "a@example.org", 13), 13);
  // Even a temporary name in the folder would fail this check.
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing is visible before Publish";

  ASSERT_EQ(file.Publish("made"), B_OK);
  EXPECT_EQ(home.ReadFile("folder/made"), "text");
  EXPECT_EQ(UserAttr(folder + "/made", "META:email"), "a@example.org");
  struct stat info;
  ASSERT_EQ(stat((folder + "/made").c_str(), &info), 0);
  // The mask 0022 selects the write bits of group and others, and both must be off.
  EXPECT_EQ(info.st_mode & 0022, 0u) << "writable by the user alone";
}

TEST_F(NewFileTest, ANameThatIsTakenIsNeverReplacedAndBadNamesAreRefused) {
  home.WriteFile("folder/taken", "old");
  NewFile file(folder.c_str());
  ASSERT_EQ(file.InitCheck(), B_OK);
  ASSERT_EQ(file.Write("new", 3), 3);
  EXPECT_EQ(file.Publish("taken"), B_FILE_EXISTS);
  // The same object is tried again after a refusal. An empty name and one with a slash are
  // rejected as bad values, so a file can only be published directly in its folder.
  EXPECT_EQ(file.Publish(""), B_BAD_VALUE);
  EXPECT_EQ(file.Publish("sub/name"), B_BAD_VALUE);
  EXPECT_EQ(home.ReadFile("folder/taken"), "old");
  // The one entry is the old file: the refused attempts left nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(NewFileTest, AMissingFolderOrAFileInItsPlaceFails) {
  EXPECT_EQ(NewFile(folder.c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
  // A regular file now stands where the folder should be. Only failure is required here, not a
  // particular status.
  home.WriteFile("folder", "");
  EXPECT_NE(NewFile(folder.c_str()).InitCheck(), B_OK);
}

TEST_F(NewFileTest, CreateDirectoryMakesEveryMissingFolderAndAcceptsOneThatIsThere) {
  // None of a, b and c exists yet, so one call has to make three levels.
  const std::string deep = home.Home() + "/a/b/c";
  EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK) << "already there";
  EXPECT_EQ(create_directory((deep + "/").c_str(), 0755), B_OK) << "a trailing slash";
  home.WriteFile("a/file", "");
  // The parent a/file is a regular file, so no folder can be made below it.
  EXPECT_EQ(create_directory((home.Home() + "/a/file/d").c_str(), 0755), B_NOT_A_DIRECTORY);
}

}  // namespace
