#include "platform/storage/AtomicWrite.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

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
  return names;
}

fs::perms Permissions(const std::string& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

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

  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  std::string second(200000, 's');
  ASSERT_EQ(write_file_atomically(path.c_str(), second.data(), second.size()), B_OK);
  EXPECT_EQ(temp.ReadFile(".config/Velmo.cf"), second);
  EXPECT_EQ(Permissions(path), fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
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

}  // namespace
