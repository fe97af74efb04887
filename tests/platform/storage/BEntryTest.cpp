// SPDX-License-Identifier: MIT
#include "platform/storage/BEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Checks how an entry describes, resolves, renames and removes what its path names, using real
// files, folders and links in a temporary home. Each test builds its own TempHome, acts through
// BEntry and then compares the result with the disk through std::filesystem or ReadFile. The
// rename and remove tests are sequences in which later steps use the state left by earlier ones,
// so their order matters. PathOf turns a failed GetPath into "(none)", which lets a path
// comparison fail readably.
std::string PathOf(const BEntry& entry) {
  BPath path;
  return entry.GetPath(&path) == B_OK ? path.Path() : "(none)";
}

TEST(BEntry, TellsWhatIsThereWithoutFollowingLinks) {
  TempHome temp;
  const std::string home = temp.Home();
  temp.WriteFile("file", "x");
  fs::create_directory(home + "/folder");
  fs::create_symlink(home + "/folder", home + "/folder-link");
  fs::create_symlink(home + "/nowhere", home + "/dangling");
  struct KindCase {
    const char* name;
    bool exists, file, folder, link;
  };
  // A link reports only that it is a link, whether its target is a folder or absent. The missing
  // name is still a valid entry: InitCheck passes and only Exists tells the difference.
  const KindCase cases[] = {
      {"file", true, true, false, false},        {"folder", true, false, true, false},
      {"folder-link", true, false, false, true}, {"dangling", true, false, false, true},
      {"missing", false, false, false, false},
  };
  for (const KindCase& c : cases) {
    BEntry entry((home + "/" + c.name).c_str());
    ASSERT_EQ(entry.InitCheck(), B_OK) << c.name;
    EXPECT_EQ(entry.Exists(), c.exists) << c.name;
    EXPECT_EQ(entry.IsFile(), c.file) << c.name;
    EXPECT_EQ(entry.IsDirectory(), c.folder) << c.name;
    EXPECT_EQ(entry.IsSymLink(), c.link) << c.name;
    char name[B_FILE_NAME_LENGTH];
    ASSERT_EQ(entry.GetName(name), B_OK);
    EXPECT_STREQ(name, c.name);
  }
  // An empty path and an entry that was given no path are told apart by their statuses.
  EXPECT_EQ(BEntry("").InitCheck(), B_BAD_VALUE);
  EXPECT_EQ(BEntry().InitCheck(), B_NO_INIT);
  EXPECT_FALSE(BEntry().Exists());
}

TEST(BEntry, TraversalResolvesLinkChains) {
  TempHome temp;
  const std::string home = temp.Home();
  fs::create_directory(home + "/folder");
  fs::create_symlink(home + "/folder", home + "/one");
  // The target "one" is resolved against the folder holding the link, so the chain runs from two
  // to one to folder.
  fs::create_symlink("one", home + "/two");  // relative, through another link
  fs::create_symlink(home + "/nowhere", home + "/dangling");
  // Creating a link does not require its target, so loop-a can point to loop-b before that exists.
  fs::create_symlink(home + "/loop-b", home + "/loop-a");
  fs::create_symlink(home + "/loop-a", home + "/loop-b");

  BEntry two((home + "/two").c_str(), true);
  ASSERT_EQ(two.InitCheck(), B_OK);
  EXPECT_TRUE(two.IsDirectory());
  EXPECT_EQ(PathOf(two), home + "/folder");
  // A link whose target is absent and a loop that never reaches one fail with different statuses.
  EXPECT_EQ(BEntry((home + "/dangling").c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(BEntry((home + "/loop-a").c_str(), true).InitCheck(), B_LINK_LIMIT);
  // A name that does not exist yet is a valid entry.
  EXPECT_EQ(BEntry((home + "/new").c_str(), true).InitCheck(), B_OK);
}

TEST(BEntry, RenameRespectsClobber) {
  TempHome temp;
  const std::string home = temp.Home();
  temp.WriteFile("a", "A");
  temp.WriteFile("b", "B");
  BEntry entry((home + "/a").c_str());

  // Without the clobber argument a taken name is refused, and both files must keep their content.
  EXPECT_EQ(entry.Rename("b"), B_FILE_EXISTS);
  EXPECT_EQ(temp.ReadFile("a"), "A");
  EXPECT_EQ(temp.ReadFile("b"), "B");

  ASSERT_EQ(entry.Rename("c"), B_OK);
  // The entry follows the file to its new name. The calls below depend on this, as they move the
  // same file from c to b, then to sub/d, then to e.
  EXPECT_EQ(PathOf(entry), home + "/c");
  EXPECT_FALSE(fs::exists(home + "/a"));

  ASSERT_EQ(entry.Rename("b", true), B_OK);
  // With clobber set, the "B" that was here is replaced by the moved file's "A".
  EXPECT_EQ(temp.ReadFile("b"), "A");

  fs::create_directory(home + "/sub");
  // A bare name such as "c" stays in the entry's folder, while a full path moves the file to
  // another one.
  ASSERT_EQ(entry.Rename((home + "/sub/d").c_str()), B_OK);
  EXPECT_EQ(temp.ReadFile("sub/d"), "A");
  // The /boot/home prefix is mapped to the temporary home, so the file lands there as e.
  ASSERT_EQ(entry.Rename("/boot/home/e"), B_OK);
  EXPECT_EQ(temp.ReadFile("e"), "A");

  EXPECT_EQ(BEntry((home + "/missing").c_str()).Rename("f"), B_ENTRY_NOT_FOUND);
}

TEST(BEntry, RemoveDeletesFilesLinksAndEmptyFolders) {
  TempHome temp;
  const std::string home = temp.Home();
  temp.WriteFile("full/file", "x");
  fs::create_directory(home + "/empty");
  fs::create_symlink(home + "/full", home + "/link");

  BEntry link((home + "/link").c_str());
  ASSERT_EQ(link.Remove(), B_OK);
  EXPECT_FALSE(link.Exists());
  // Removing the link must leave the folder it points to, and that folder's content, in place.
  EXPECT_TRUE(fs::exists(home + "/full/file"));

  BEntry full((home + "/full").c_str());
  // A folder that still holds something is refused with B_FILE_EXISTS; once its file is gone, the
  // same entry object can remove it.
  EXPECT_EQ(full.Remove(), B_FILE_EXISTS);
  BEntry file((home + "/full/file").c_str());
  ASSERT_EQ(file.Remove(), B_OK);
  ASSERT_EQ(full.Remove(), B_OK);
  BEntry empty((home + "/empty").c_str());
  ASSERT_EQ(empty.Remove(), B_OK);
  EXPECT_FALSE(fs::exists(home + "/empty"));
  EXPECT_EQ(empty.Remove(), B_ENTRY_NOT_FOUND);
}

}  // namespace
