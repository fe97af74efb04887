// SPDX-License-Identifier: MIT
#include "platform/storage/BNode.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/BFile.h"
#include "platform/support/TypeCodes.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserXattrs.h"

namespace {

// Checks that node attributes are stored as Linux extended attributes under the "user." prefix,
// and which nodes may carry them. The fixture makes one file, people/Ann; tests write through
// BNode or BFile and read back with getxattr, or the other way round, so that an error shared by
// the class's own reader and writer cannot hide. RawAttribute takes the full key, prefix included,
// and returns "(none)" when getxattr fails, which keeps a missing attribute distinct from an empty
// one.
class BNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FolderKeepsUserXattrs(temp.Home()));
    temp.WriteFile("people/Ann", "body");
  }
  std::string Path() const { return temp.Home() + "/people/Ann"; }
  std::string RawAttribute(const char* key) const {
    char value[512];
    ssize_t length = getxattr(Path().c_str(), key, value, sizeof(value));
    return length < 0 ? std::string("(none)") : std::string(value, size_t(length));
  }

  TempHome temp;
};

TEST_F(BNodeTest, AttributesAreUserExtendedAttributes) {
  BNode node(Path().c_str());
  ASSERT_EQ(node.InitCheck(), B_OK);
  ASSERT_EQ(node.WriteAttr("META:email", B_STRING_TYPE, 0, "ann@example.org", 15), 15);
  EXPECT_EQ(RawAttribute("user.META:email"), "ann@example.org");

  // The opposite direction: a value stored by a system call, without the class, is found under its
  // name without the prefix.
  ASSERT_EQ(setxattr(Path().c_str(), "user.META:nickname", "Ann", 3, 0), 0);
  char buffer[256];
  ASSERT_EQ(node.ReadAttr("META:nickname", B_STRING_TYPE, 0, buffer, sizeof(buffer)), 3);
  EXPECT_EQ(std::string(buffer, 3), "Ann");

  attr_info info;
  ASSERT_EQ(node.GetAttrInfo("META:email", &info), B_OK);
  EXPECT_EQ(info.size, 15);
  // The type given to WriteAttr is not kept: the attribute was written as B_STRING_TYPE and comes
  // back as raw data.
  EXPECT_EQ(info.type, B_RAW_TYPE);

  ASSERT_EQ(node.RemoveAttr("META:email"), B_OK);
  EXPECT_EQ(RawAttribute("user.META:email"), "(none)");
  // Once the attribute is gone, reading, querying and removing it all report the same status.
  EXPECT_EQ(node.ReadAttr("META:email", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(node.GetAttrInfo("META:email", &info), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(node.RemoveAttr("META:email"), B_ENTRY_NOT_FOUND);
}

TEST_F(BNodeTest, ReadsAreCutAtTheBufferAndStartAtTheOffset) {
  std::string value;
  // The repeating alphabet makes a read from a slightly wrong offset return visibly different
  // text.
  for (int i = 0; i < 300; i++) value += char('a' + i % 26);
  ASSERT_EQ(setxattr(Path().c_str(), "user.META:email", value.data(), value.size(), 0), 0);
  BFile file(Path().c_str(), B_READ_ONLY);
  ASSERT_EQ(file.InitCheck(), B_OK);

  struct ReadCase {
    off_t offset;
    size_t size;
    std::string expected;
  };
  // The value has 300 bytes, so asking for 100 at offset 290 returns the last 10. An offset at or
  // past the end gives a length of 0, not an error.
  const ReadCase cases[] = {
      {0, 255, value.substr(0, 255)}, {0, 300, value}, {0, 1000, value}, {10, 5, value.substr(10, 5)},
      {290, 100, value.substr(290)},  {300, 10, ""},   {5000, 10, ""},   {0, 0, ""},
  };
  for (const ReadCase& c : cases) {
    // The value holds no zero bytes, so a byte written beyond the requested size would stand out
    // in this zeroed buffer.
    std::string buffer(1000, '\0');
    ssize_t length = file.ReadAttr("META:email", B_STRING_TYPE, c.offset, buffer.data(), c.size);
    ASSERT_GE(length, 0) << "offset " << c.offset << " size " << c.size;
    EXPECT_EQ(buffer.substr(0, size_t(length)), c.expected) << "offset " << c.offset << " size " << c.size;
    // Nothing past the requested size is touched.
    EXPECT_EQ(buffer.find_first_not_of('\0', c.size), std::string::npos);
  }
}

TEST_F(BNodeTest, WritesReplaceTheWholeValue) {
  BNode node(Path().c_str());
  ASSERT_EQ(node.WriteAttr("META:email", B_STRING_TYPE, 0, "a-long-address", 14), 14);
  // The shorter value must leave no tail of the longer one; writing in place would have given
  // "shortg-address".
  ASSERT_EQ(node.WriteAttr("META:email", B_STRING_TYPE, 0, "short", 5), 5);
  EXPECT_EQ(RawAttribute("user.META:email"), "short");
  // Since a write replaces the whole value, a nonzero offset is refused and the stored value
  // stays.
  EXPECT_EQ(node.WriteAttr("META:email", B_STRING_TYPE, 3, "xy", 2), B_BAD_VALUE);
  EXPECT_EQ(RawAttribute("user.META:email"), "short");
  // An empty value still creates the attribute: the raw read gives "" and not "(none)".
  ASSERT_EQ(node.WriteAttr("META:empty", B_STRING_TYPE, 0, "", 0), 0);
  EXPECT_EQ(RawAttribute("user.META:empty"), "");
}

TEST_F(BNodeTest, FoldersHaveAttributesButOtherNodesAreRefused) {
  BNode folder((temp.Home() + "/people").c_str());
  ASSERT_EQ(folder.InitCheck(), B_OK);
  // Attributes can be written to a folder as well as to a regular file.
  EXPECT_EQ(folder.WriteAttr("note", B_STRING_TYPE, 0, "x", 1), 1);

  std::string fifo = temp.Home() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(BNode(fifo.c_str()).InitCheck(), B_NOT_ALLOWED);
  EXPECT_EQ(BNode("/dev/null").InitCheck(), B_NOT_ALLOWED);
  EXPECT_EQ(BNode((temp.Home() + "/missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);

  // A link is followed from a path, and not from an entry made without
  // traversal.
  std::string link = temp.Home() + "/link";
  std::filesystem::create_symlink(Path(), link);
  EXPECT_EQ(BNode(link.c_str()).InitCheck(), B_OK);
  // The traversal argument is left out, so this entry names the link and not the file behind it.
  BEntry entry(link.c_str());
  EXPECT_EQ(BNode(&entry).InitCheck(), B_LINK_LIMIT);

  BNode unset;
  char buffer[4];
  EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
  // Without a node, attribute calls return the same status as InitCheck.
  EXPECT_EQ(unset.ReadAttr("x", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_NO_INIT);
  EXPECT_EQ(unset.WriteAttr("x", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_NO_INIT);
}

}  // namespace
