// SPDX-License-Identifier: MIT
#include "platform/storage/BNodeInfo.h"

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/BFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace {

// Checks that a node's MIME type is kept in the extended attribute user.mime_type, in a form other
// programs can share. The tests cross the boundary in both directions: one stores raw bytes with
// setxattr and reads them through GetType, another calls SetType and inspects the bytes with
// getxattr. Each BNodeInfo works on a BFile opened beforehand, and the fixture supplies an empty
// file to carry the attribute.
class BNodeInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a file system without user
    // attributes is reported here and not as a puzzling failure later.
    ASSERT_TRUE(FolderKeepsUserXattrs(temp.Home()));
    temp.WriteFile("person", "");
  }
  std::string Path() const { return temp.Home() + "/person"; }

  TempHome temp;
};

// The type as other freedesktop tools store it, read back through GetType.
TEST_F(BNodeInfoTest, ReadsTheFreedesktopTypeAttribute) {
  struct TypeCase {
    std::string stored;  // raw value of user.mime_type
    status_t status;
    // Null means the type must equal the stored bytes unchanged.
    const char* type;
  };
  // Reading stops at the first zero byte: 20 characters, a zero and "junk" make 25 bytes, of which
  // 20 come back. The explicit lengths are needed because a plain literal would end at that zero.
  // A type of 255 bytes is accepted, while 256 is refused rather than cut.
  const TypeCase cases[] = {
      {"application/x-person", B_OK, "application/x-person"},
      {std::string("application/x-person\0junk", 25), B_OK, "application/x-person"},
      {std::string("text/plain\0", 11), B_OK, "text/plain"},
      {std::string(255, 't'), B_OK, nullptr},
      {std::string(256, 't'), B_BAD_DATA, nullptr},
      {std::string(1000, 't'), B_BAD_DATA, nullptr},
  };
  for (const TypeCase& c : cases) {
    ASSERT_EQ(setxattr(Path().c_str(), "user.mime_type", c.stored.data(), c.stored.size(), 0), 0);
    BFile file(Path().c_str(), B_READ_ONLY);
    BNodeInfo info(&file);
    ASSERT_EQ(info.InitCheck(), B_OK);
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), c.status) << "stored " << c.stored.size() << " bytes";
    if (c.status == B_OK) {
      EXPECT_EQ(std::string(type), c.type ? c.type : c.stored);
    }
  }
}

TEST_F(BNodeInfoTest, SetsAndRemovesTheType) {
  // The file is open for reading only, and setting the type must work all the same.
  BFile file(Path().c_str(), B_READ_ONLY);
  BNodeInfo info(&file);
  char type[B_MIME_TYPE_LENGTH];
  EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);

  ASSERT_EQ(info.SetType("application/x-person"), B_OK);
  char raw[64];
  ssize_t length = getxattr(Path().c_str(), "user.mime_type", raw, sizeof(raw));
  // The comparison covers the full stored length, so a terminating zero in the attribute would
  // fail it.
  EXPECT_EQ(std::string(raw, size_t(length)), "application/x-person");

  // A type that is too long is refused, and the checks below show that the earlier one survives.
  EXPECT_EQ(info.SetType(std::string(B_MIME_TYPE_LENGTH, 't').c_str()), B_BAD_VALUE);
  ASSERT_EQ(info.GetType(type), B_OK);
  EXPECT_STREQ(type, "application/x-person");

  // Null removes the attribute, so GetType reports it as absent rather than as an empty type.
  ASSERT_EQ(info.SetType(nullptr), B_OK);
  EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
}

TEST_F(BNodeInfoTest, NeedsAnOpenNode) {
  BFile missing((temp.Home() + "/missing").c_str(), B_READ_ONLY);
  // The status of the failed open is passed on, while a null node has its own status.
  EXPECT_EQ(BNodeInfo(&missing).InitCheck(), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
  char type[B_MIME_TYPE_LENGTH];
  EXPECT_EQ(BNodeInfo().GetType(type), B_NO_INIT);
}

}  // namespace
