// SPDX-License-Identifier: MIT
#include "platform/mail/SecretFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempHome.h"

namespace {

// Only a regular file within the bound is read; a FIFO is refused without
// being opened, so nothing waits for a writer.
TEST(SecretFile, ReadsARegularFileWithinItsBound) {
  TempHome home;
  home.WriteFile("file", "secret\n");
  home.WriteFile("empty", "");
  // Writing a file inside it is what brings "folder" into being, for the case that names a
  // directory.
  home.WriteFile("folder/inside", "x");
  ASSERT_EQ(symlink((home.Home() + "/file").c_str(), (home.Home() + "/link").c_str()), 0);
  ASSERT_EQ(mkfifo((home.Home() + "/fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    size_t maxBytes;
    status_t status;
    const char* text;
  };
  // The bound is inclusive: "secret\n" has 7 bytes, so 64 and 7 give it whole, while 6 gives an
  // overflow and no text, not the first 6 bytes. A symbolic link to a regular file is followed.
  const Case cases[] = {
      {"file", 64, B_OK, "secret\n"},       {"file", 7, B_OK, "secret\n"},
      {"file", 6, B_BUFFER_OVERFLOW, ""},   {"empty", 64, B_OK, ""},
      {"link", 64, B_OK, "secret\n"},       {"missing", 64, B_ENTRY_NOT_FOUND, ""},
      {"folder", 64, B_IS_A_DIRECTORY, ""}, {"fifo", 64, B_NOT_ALLOWED, ""},
  };
  for (const Case& c : cases) {
    const SecretFile file(home.Home() + "/" + c.name, c.maxBytes);
    EXPECT_EQ(file.InitCheck(), c.status) << c.name << " " << c.maxBytes;
    EXPECT_EQ(file.Text(), c.text) << c.name << " " << c.maxBytes;
  }
}

TEST(SecretFile, WipeLeavesOnlyZeros) {
  TempHome home;
  home.WriteFile("file", "password hunter2\n");
  SecretFile file(home.Home() + "/file", 64);
  ASSERT_EQ(file.Text(), "password hunter2\n");
  file.Wipe();
  EXPECT_EQ(file.Text(), "");
  // The text reads as empty, but the buffer keeps its length: the 17 bytes of "password hunter2\n"
  // are each overwritten with zero, which a buffer merely cleared would not show.
  EXPECT_EQ(file.Buffer(), std::string(17, '\0'));
}

}  // namespace
