// SPDX-License-Identifier: MIT
#include "platform/storage/BDirectory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/BFile.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// A People-like folder holding every kind of entry that must not trip a
// listing up.
class BDirectoryTest : public ::testing::Test {
 protected:
  // The five entries made here are the count the tests below rely on. WriteFile goes first because
  // it also brings the people folder into being, and create_directory for sub needs its parent to
  // exist.
  void SetUp() override {
    temp.WriteFile("people/file", "x");
    fs::create_directory(folder + "/sub");
    // Nothing named nowhere is created, so this link has no target.
    fs::create_symlink(folder + "/nowhere", folder + "/dangling");
    fs::create_symlink(folder + "/sub", folder + "/sub-link");
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
  }

  // Every entry left in the listing, by name.
  static std::map<std::string, BEntry> Rest(BDirectory& directory, bool traverse) {
    std::map<std::string, BEntry> entries;
    BEntry entry;
    status_t status;
    // The loop stops at any status but B_OK, so the check after it is what tells a normal end of
    // the listing from an error halfway.
    while ((status = directory.GetNextEntry(&entry, traverse)) == B_OK) {
      char name[B_FILE_NAME_LENGTH];
      EXPECT_EQ(entry.GetName(name), B_OK);
      // A copy is stored because the next GetNextEntry call refills the same entry object.
      entries[name] = entry;
    }
    EXPECT_EQ(status, B_ENTRY_NOT_FOUND);
    return entries;
  }

  // Must stay declared before folder: members are initialised in declaration order, and folder's
  // initialiser calls temp.Home().
  TempHome temp;
  std::string folder = temp.Home() + "/people";
};

TEST_F(BDirectoryTest, ListsWithoutTraversingLinks) {
  BDirectory directory("/boot/home/people/");
  ASSERT_EQ(directory.InitCheck(), B_OK);
  std::map<std::string, BEntry> entries = Rest(directory, false);
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries) names.push_back(name);
  // The map sorts by name, so the expected list holds whatever order the file system returns the
  // entries in.
  EXPECT_EQ(names, (std::vector<std::string>{"dangling", "fifo", "file", "sub", "sub-link"}));

  EXPECT_TRUE(entries["dangling"].IsSymLink());
  EXPECT_TRUE(entries["sub-link"].IsSymLink());
  EXPECT_FALSE(entries["sub-link"].IsDirectory());
  EXPECT_TRUE(entries["sub"].IsDirectory());
  EXPECT_TRUE(entries["file"].IsFile());

  // Opening each as a file, as the recipient scan does, never blocks and
  // opens only the regular file.
  std::map<std::string, status_t> opened;
  // The entries were listed without traversal, so both links are refused with B_LINK_LIMIT, even
  // the one whose target exists.
  for (auto& [name, entry] : entries) opened[name] = BFile(&entry, B_READ_ONLY).InitCheck();
  EXPECT_EQ(opened, (std::map<std::string, status_t>{{"dangling", B_LINK_LIMIT},
                                                     {"fifo", B_NOT_ALLOWED},
                                                     {"file", B_OK},
                                                     {"sub", B_IS_A_DIRECTORY},
                                                     {"sub-link", B_LINK_LIMIT}}));
  BEntry after;
  // Rest has already used up the listing; asking again must repeat the end status rather than
  // start over.
  EXPECT_EQ(directory.GetNextEntry(&after), B_ENTRY_NOT_FOUND);
}

TEST_F(BDirectoryTest, TraversalResolvesEachLink) {
  BDirectory directory(folder.c_str());
  std::map<std::string, int> kinds;
  BEntry entry;
  // Of the five entries, sub and sub-link count as folders, file and fifo as other, and dangling
  // as a link.
  while (directory.GetNextEntry(&entry, true) == B_OK)
    kinds[entry.IsDirectory() ? "folder" : entry.IsSymLink() ? "link" : "other"]++;
  // The folder link becomes its folder; the dangling link stays a link and
  // does not end the listing.
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"folder", 2}, {"link", 1}, {"other", 2}}));
}

TEST_F(BDirectoryTest, CountAndRewindKeepTheListingWhole) {
  BDirectory directory(folder.c_str());
  // Counting must not move the read position. One entry is read between the two counts, so the
  // count stays 5 while Rest finds 5 - 1 = 4, and only Rewind brings back all 5.
  EXPECT_EQ(directory.CountEntries(), 5);
  BEntry first;
  ASSERT_EQ(directory.GetNextEntry(&first), B_OK);
  EXPECT_EQ(directory.CountEntries(), 5);
  EXPECT_EQ(Rest(directory, false).size(), 4u);
  ASSERT_EQ(directory.Rewind(), B_OK);
  EXPECT_EQ(Rest(directory, false).size(), 5u);
}

TEST_F(BDirectoryTest, ReportsFoldersThatCannotBeListed) {
  struct OpenCase {
    std::string path;
    status_t status;
  };
  // A link to a folder opens like the folder itself, while a FIFO gets the same status as a
  // regular file.
  const OpenCase cases[] = {
      {folder + "/missing", B_ENTRY_NOT_FOUND},
      {folder + "/file", B_NOT_A_DIRECTORY},
      {folder + "/fifo", B_NOT_A_DIRECTORY},
      {folder + "/sub-link", B_OK},
      {"", B_BAD_VALUE},
  };
  for (const OpenCase& c : cases) {
    BDirectory directory(c.path.c_str());
    EXPECT_EQ(directory.InitCheck(), c.status) << c.path;
    BEntry entry;
    if (c.status != B_OK) {
      // A failed open is remembered: asking for an entry returns the status InitCheck gave, not
      // B_ENTRY_NOT_FOUND, which a caller would take for an empty folder.
      EXPECT_EQ(directory.GetNextEntry(&entry), c.status) << c.path;
    }
  }
  BDirectory empty((folder + "/sub").c_str());
  // The "." and ".." names that the system lists in a folder must not be counted, or this would be
  // 2.
  EXPECT_EQ(empty.CountEntries(), 0);
  BEntry entry;
  EXPECT_EQ(empty.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
}

}  // namespace
