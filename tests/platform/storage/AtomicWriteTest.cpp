// SPDX-License-Identifier: MIT
#include "platform/storage/AtomicWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

fs::perms Permissions(const std::string& path) { return fs::status(path).permissions() & fs::perms::all; }

// Makes writes of regular files fail past `bytes` for the lifetime of the
// object (EFBIG, as when the disk fills), as a failure in mid-write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &fSaved);
    fSavedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = fSaved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fSaved);
    signal(SIGXFSZ, fSavedHandler);
  }

 private:
  rlimit fSaved;
  sighandler_t fSavedHandler;
};

TEST(AtomicWrite, WritesANewFileAndReplacesAnOldOne) {
  TempHome temp;
  const std::string path = temp.ConfigDir() + "/Velmo.cf";
  ASSERT_EQ(write_file_atomically("/boot/home/config/settings/Velmo.cf", "first", 5), B_OK);
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), "first");
  EXPECT_EQ(Permissions(path), fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(
      path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  std::string second(200000, 's');
  ASSERT_EQ(write_file_atomically(path.c_str(), second.data(), second.size()), B_OK);
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), second);
  EXPECT_EQ(Permissions(path),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(write_file_atomically(path.c_str(), nullptr, 0), B_OK);
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), "");
  EXPECT_EQ(Names(temp.ConfigDir()), std::vector<std::string>{"Velmo.cf"});
}

TEST(AtomicWrite, AFailedWriteLeavesTheOldFileIntact) {
  TempHome temp;
  temp.WriteFile(".config/Velmo.cf", "old settings");
  const std::string path = temp.ConfigDir() + "/Velmo.cf";
  std::string large(64 * 1024, 'n');
  {
    FileSizeLimit limit(4096);
    EXPECT_EQ(write_file_atomically(path.c_str(), large.data(), large.size()), B_DEVICE_FULL);
  }
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), "old settings");
  EXPECT_EQ(Names(temp.ConfigDir()), std::vector<std::string>{"Velmo.cf"});

  // A folder in the way of the new file stays, and so does its content.
  temp.WriteFile("busy/inside", "kept");
  EXPECT_NE(write_file_atomically((temp.Home() + "/busy").c_str(), "x", 1), B_OK);
  EXPECT_EQ(temp.ReadFile("busy/inside"), "kept");
  EXPECT_EQ(Names(temp.Home() + "/busy"), std::vector<std::string>{"inside"});
}

TEST(AtomicWrite, AMissingFolderFailsExceptTheConfigHome) {
  TempHome temp;
  EXPECT_EQ(write_file_atomically((temp.Home() + "/no/such/file").c_str(), "x", 1), B_ENTRY_NOT_FOUND);
  EXPECT_FALSE(fs::exists(temp.Home() + "/no"));

  // A fresh account may have no config home yet; the XDG rules say to make it.
  const std::string config = temp.Home() + "/fresh-config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ASSERT_EQ(write_file_atomically("/boot/home/config/settings/Velmo.cf", "x", 1), B_OK);
  EXPECT_EQ(temp.ReadFile("fresh-config/Velmo.cf"), "x");
  EXPECT_EQ(Permissions(config), fs::perms::owner_all);
  EXPECT_EQ(write_file_atomically("/boot/home/config/settings/sub/file", "x", 1), B_ENTRY_NOT_FOUND);
}

TEST(AtomicWrite, TheNextWriteRemovesWhatAKilledWriteLeft) {
  // A write killed before its rename leaves its temporary file, named as
  // mkstemp names it. The next write of the same file removes such files,
  // but not one that a live write still holds, nor anything else.
  TempHome temp;
  const std::string folder = temp.ConfigDir();
  for (const char* name : {".Velmo.cf.a1B2c3", ".Velmo.cf.ZZZZZZ", ".Velmo.cf.held00", ".Velmo.cf.short",
                           ".Velmo.cf.toolong1", "Velmo.cf.a1B2c3", ".other.a1B2c3"})
    temp.WriteFile(std::string(".config/") + name, std::string(4096, 'd'));
  fs::create_directory(folder + "/.Velmo.cf.folder");
  fs::create_symlink(folder + "/elsewhere", folder + "/.Velmo.cf.link00");
  const int held = open((folder + "/.Velmo.cf.held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);  // as a write in progress holds its file

  ASSERT_EQ(write_file_atomically((folder + "/Velmo.cf").c_str(), "new", 3), B_OK);
  close(held);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{
                               ".Velmo.cf.folder", ".Velmo.cf.held00", ".Velmo.cf.link00", ".Velmo.cf.short",
                               ".Velmo.cf.toolong1", ".other.a1B2c3", "Velmo.cf", "Velmo.cf.a1B2c3"}));
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), "new");
}

TEST(AtomicWrite, ALinkIsReplacedAndLendsNoMode) {
  // Whatever a link at the path points to, the new file is the user's
  // alone, and the link's target is left as it was.
  TempHome temp;
  const std::string shared = temp.Home() + "/shared";
  temp.WriteFile("shared", "theirs");
  fs::permissions(shared,
                  fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  const std::string targets[] = {"/dev/zero", shared, temp.Home() + "/missing"};
  for (const std::string& target : targets) {
    const std::string path = temp.ConfigDir() + "/Velmo.cf";
    fs::remove(path);
    fs::create_symlink(target, path);
    ASSERT_EQ(write_file_atomically(path.c_str(), "mine", 4), B_OK) << target;
    EXPECT_FALSE(fs::is_symlink(path)) << target;
    EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), "mine") << target;
    EXPECT_EQ(Permissions(path), fs::perms::owner_read | fs::perms::owner_write) << target;
  }
  EXPECT_EQ(temp.ReadFile("shared"), "theirs");
  EXPECT_EQ(Permissions(shared),
            fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
}

}  // namespace
