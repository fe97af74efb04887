// SPDX-License-Identifier: MIT
// The value store against files the earlier store wrote (see
// FlattenedCases.h): each reads, keeps every value and writes the same
// bytes again; the same calls write the same bytes; and copies that
// change go their own way while the file's message stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/app/FlattenedCases.h"

namespace {

std::string FileBytes(const char* name) {
  std::ifstream file(std::string(VELMO_SOURCE_DIR) + "/tests/platform/app/flattened/" + name,
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(FlattenedFiles, ReadAndWrittenAgainByteForByte) {
  for (const FlattenedCase& c : FlattenedCases()) {
    SCOPED_TRACE(c.file);
    const std::string stored = FileBytes(c.file);
    ASSERT_FALSE(stored.empty());
    const BMessage built = c.build();
    EXPECT_EQ(built.Flatten(), stored) << "the same calls write the same bytes";
    EXPECT_EQ(built.FlattenedSize(), ssize_t(stored.size()));

    BMessage read;
    ASSERT_EQ(read.Unflatten(stored.data(), ssize_t(stored.size())), B_OK);
    EXPECT_EQ(read.Flatten(), stored);
    // ToString walks every value of every field, nested messages too.
    EXPECT_EQ(read.ToString(), built.ToString());
  }
}

TEST(FlattenedFiles, ACopyThatChangesLeavesTheFilesMessageAsItWas) {
  for (const FlattenedCase& c : FlattenedCases()) {
    SCOPED_TRACE(c.file);
    const std::string stored = FileBytes(c.file);
    BMessage read;
    ASSERT_EQ(read.Unflatten(stored.data(), ssize_t(stored.size())), B_OK);
    const char* name = nullptr;
    type_code type = 0;
    ASSERT_EQ(read.GetInfo(B_ANY_TYPE, 0, &name, &type), B_OK);
    const std::string first = name;

    BMessage copy(read);
    BMessage assigned;
    assigned = read;
    EXPECT_EQ(copy.RemoveName(first.c_str()), B_OK);
    EXPECT_EQ(assigned.AddString("added", "text"), B_OK);
    EXPECT_EQ(read.Flatten(), stored);
    EXPECT_FALSE(copy.HasField(first.c_str()));
    EXPECT_TRUE(assigned.HasField("added"));
    EXPECT_FALSE(read.HasField("added"));

    // And the other way round: the file's message changes, the copy not.
    BMessage kept(read);
    read.MakeEmpty();
    EXPECT_EQ(kept.Flatten(), stored);
  }
}

}  // namespace
