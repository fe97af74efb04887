// SPDX-License-Identifier: MIT
#include "platform/storage/BFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Reads from the current position on. The loop ends both at the end of the file (0) and on an
// error (negative), and the check after it tells the two apart.
std::string ReadAll(BFile& file) {
  std::string content;
  char buffer[7];  // small, so that the loop runs more than once
  ssize_t count;
  while ((count = file.Read(buffer, sizeof(buffer))) > 0) content.append(buffer, size_t(count));
  EXPECT_EQ(count, 0);
  return content;
}

TEST(BFile, OpenModes) {
  struct ModeCase {
    const char* before;  // content before the open; null: no file
    uint32 mode;
    status_t status;
    const char* after;  // content after writing "new" when the open succeeds; null: no file
  };
  // Without B_ERASE_FILE the three bytes overwrite the start and the rest stays: "old content"
  // becomes "new content". With it only "new" is left, and B_OPEN_AT_END gives "oldnew". A refused
  // open must leave the file as it was, so erasing through a read-only open fails before anything
  // is cut.
  const ModeCase cases[] = {
      {nullptr, B_READ_ONLY, B_ENTRY_NOT_FOUND, nullptr},
      {nullptr, B_WRITE_ONLY, B_ENTRY_NOT_FOUND, nullptr},
      {nullptr, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "new"},
      {nullptr, B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, "new"},
      {"old content", B_WRITE_ONLY, B_OK, "new content"},
      {"old content", B_READ_WRITE, B_OK, "new content"},
      {"old content", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, B_OK, "new"},
      {"old content", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS, "old content"},
      {"old", B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "oldnew"},
      {"old", B_READ_ONLY | B_ERASE_FILE, B_BAD_VALUE, "old"},
      {"old", B_ACCESS_MODE_MASK, B_BAD_VALUE, "old"},
  };
  for (const ModeCase& c : cases) {
    // A new home for each case, or the file of one row would still exist for the next, which may
    // expect none.
    TempHome temp;
    std::string path = temp.Home() + "/file";
    if (c.before) temp.WriteFile("file", c.before);
    BFile file(path.c_str(), c.mode);
    ASSERT_EQ(file.InitCheck(), c.status) << "mode " << std::hex << c.mode;
    // A refused open writes nothing, but the checks below still run, to show that it neither made
    // nor changed a file.
    if (c.status == B_OK) {
      ASSERT_EQ(file.Write("new", 3), 3);
      ASSERT_EQ(file.Sync(), B_OK);
    }
    // The object lets go of the file before its content is read back by other means.
    file.Unset();
    EXPECT_EQ(fs::exists(path), c.after != nullptr) << "mode " << std::hex << c.mode;
    if (c.after) {
      EXPECT_EQ(temp.ReadFile("file"), c.after) << "mode " << std::hex << c.mode;
    }
  }
}

TEST(BFile, ReadsAndWritesWholeContent) {
  TempHome temp;
  std::string content(100000, '\0');
  // As 7 is odd, the values run through all 256 bytes before they repeat, NUL and newline among
  // them, so content handled as text would come back different.
  for (size_t i = 0; i < content.size(); i++) content[i] = char(i * 7);
  std::string path = temp.Home() + "/data";
  {
    // The block ends the writer before the reader opens the same path.
    BFile out(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(out.Write(content.data(), content.size()), ssize_t(content.size()));
  }
  BFile in(path.c_str(), B_READ_ONLY);
  ASSERT_EQ(in.InitCheck(), B_OK);
  // With a buffer of 7 bytes this takes at least 14286 reads, and the last part is shorter than
  // the buffer.
  EXPECT_EQ(ReadAll(in), content);
  EXPECT_LT(in.Write("x", 1), 0);
  EXPECT_EQ(temp.ReadFile("data"), content);

  BFile unset;
  char byte;
  EXPECT_EQ(unset.Read(&byte, 1), B_NO_INIT);
  EXPECT_EQ(unset.Write(&byte, 1), B_NO_INIT);
}

// ReadFull fills the buffer but at the end; Seek moves where reads
// start, from the start, the current position or the end; GetSize tells
// the size. An unset file and a bad mode are refused.
TEST(BFile, ReadsFullBuffersFromWhereItSeeks) {
  TempHome temp;
  temp.WriteFile("data", "0123456789");
  BFile file((temp.Home() + "/data").c_str(), B_READ_ONLY);
  ASSERT_EQ(file.InitCheck(), B_OK);
  off_t size = 0;
  ASSERT_EQ(file.GetSize(&size), B_OK);
  EXPECT_EQ(size, 10);
  struct Case {
    off_t position;
    uint32 mode;
    off_t at;           // the position Seek returns
    std::string bytes;  // what a ReadFull of 4 then gives
  };
  // The order of the rows matters, as each starts where the one before stopped. The first reads 3
  // to 6 and leaves the position at 7, so -2 from there is 5. Three before the end of 10 is 7,
  // where only three bytes are left, and at 10 itself the read gives 0, not an error. The last row
  // shows that reading can start again after the end.
  const Case cases[] = {
      {3, SEEK_SET, 3, "3456"}, {-2, SEEK_CUR, 5, "5678"}, {-3, SEEK_END, 7, "789"},
      {10, SEEK_SET, 10, ""},   {0, SEEK_SET, 0, "0123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(file.Seek(c.position, c.mode), c.at);
    char buffer[4];
    const ssize_t got = file.ReadFull(buffer, sizeof buffer);
    // A negative count turned into a size_t would be a huge length for the string below, so the
    // test stops first.
    ASSERT_GE(got, 0);
    EXPECT_EQ(std::string(buffer, size_t(got)), c.bytes);
  }
  EXPECT_EQ(file.Seek(0, 7), B_BAD_VALUE);
  // A position before the start of the file is an error. Only the sign is checked here, not which
  // error it is.
  EXPECT_LT(file.Seek(-1, SEEK_SET), 0);
  BFile unset;
  char byte;
  EXPECT_EQ(unset.ReadFull(&byte, 1), B_NO_INIT);
  EXPECT_EQ(unset.Seek(0, SEEK_SET), B_NO_INIT);
  EXPECT_EQ(unset.GetSize(&size), B_NO_INIT);
}

// A FIFO, a device or a folder is refused at once, in every mode: opening
// must never block (a FIFO without a writer would block a plain open).
TEST(BFile, RefusesWhatIsNotARegularFile) {
  TempHome temp;
  std::string fifo = temp.Home() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened by path, the link is followed and its target judged, hence B_NOT_ALLOWED for it below
  // and not B_LINK_LIMIT.
  fs::create_symlink(fifo, temp.Home() + "/link-to-fifo");
  fs::create_directory(temp.Home() + "/folder");
  struct KindCase {
    std::string path;
    uint32 mode;
    status_t status;
  };
  // Neither the access mode nor the flags to create or erase change the answer. A folder has a
  // status of its own, so a caller can tell it from a FIFO or a device.
  const KindCase cases[] = {
      {fifo, B_READ_ONLY, B_NOT_ALLOWED},
      {fifo, B_WRITE_ONLY, B_NOT_ALLOWED},
      {fifo, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE, B_NOT_ALLOWED},
      {temp.Home() + "/link-to-fifo", B_READ_ONLY, B_NOT_ALLOWED},
      {"/dev/null", B_READ_ONLY, B_NOT_ALLOWED},
      {"/dev/zero", B_WRITE_ONLY | B_ERASE_FILE, B_NOT_ALLOWED},
      {temp.Home() + "/folder", B_READ_ONLY, B_IS_A_DIRECTORY},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(BFile(c.path.c_str(), c.mode).InitCheck(), c.status) << c.path << " mode " << c.mode;
}

TEST(BFile, FollowsALinkOnlyWhenTheEntryWasTraversed) {
  TempHome temp;
  temp.WriteFile("target", "linked");
  std::string link = temp.Home() + "/link";
  std::string dangling = temp.Home() + "/dangling";
  fs::create_symlink(temp.Home() + "/target", link);
  fs::create_symlink(temp.Home() + "/nowhere", dangling);

  // With false the entry stays on the link itself, and opening it is refused. With true the entry
  // stands for the link's target, so the open meets a regular file.
  BEntry plain(link.c_str(), false);
  EXPECT_EQ(BFile(&plain, B_READ_ONLY).InitCheck(), B_LINK_LIMIT);
  BEntry traversed(link.c_str(), true);
  BFile file(&traversed, B_READ_ONLY);
  ASSERT_EQ(file.InitCheck(), B_OK);
  EXPECT_EQ(ReadAll(file), "linked");

  BEntry danglingEntry(dangling.c_str(), false);
  // If the open followed the link, B_CREATE_FILE would make the missing target, a file at a place
  // the caller never named. The check after this one shows that none appeared.
  EXPECT_EQ(BFile(&danglingEntry, B_WRITE_ONLY | B_CREATE_FILE).InitCheck(), B_LINK_LIMIT);
  EXPECT_FALSE(fs::exists(temp.Home() + "/nowhere"));
}

}  // namespace
