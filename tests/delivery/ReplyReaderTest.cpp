// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "delivery/ReplyReader.h"

namespace {

// Checks how a ReplyReader finds the end of an SMTP reply in a stream of bytes and leaves what
// follows untouched. Read pushes bytes in through Take, piece by piece, while MemorySource lets
// ReadFrom pull them with Peek and Skip. Both ways must stop at the same place, right after the
// reply's last line, because the next bytes belong to the next reply.
struct Outcome {
  size_t taken;
  bool complete;
  std::string kept;
};

// Feeds bytes in pieces of at most piece bytes, as receives would.
Outcome Read(const std::string& bytes, size_t piece) {
  ReplyReader reader;
  size_t taken = 0;
  // Goes on offering pieces after the reply is complete. Take must then return 0, or the sum would
  // include bytes of the next reply.
  for (size_t at = 0; at < bytes.size(); at += piece)
    taken += reader.Take(bytes.data() + at, std::min(piece, bytes.size() - at));
  EXPECT_EQ(taken, reader.Taken());
  return {taken, reader.IsComplete(), reader.Kept()};
}

// Bytes in memory, shown a Peek at a time, that note what was asked.
class MemorySource : public ReplyReader::Source {
 public:
  explicit MemorySource(std::string bytes) : fBytes(std::move(bytes)) {}
  int32 Peek(char* buffer, size_t size) override {
    largestPeek = std::max(largestPeek, size);
    // Peek consumes nothing; it notes how much it showed so that Skip can check it is not asked to
    // pass unseen bytes. At the end of the bytes it returns 0.
    fShown = std::min(size, fBytes.size() - fAt);
    memcpy(buffer, fBytes.data() + fAt, fShown);
    return int32(fShown);
  }
  void Skip(size_t size) override {
    EXPECT_LE(size, fShown);
    largestSkip = std::max(largestSkip, size);
    fAt += size;
  }
  std::string Rest() const { return fBytes.substr(fAt); }

  size_t largestPeek = 0, largestSkip = 0;

 private:
  std::string fBytes;
  size_t fAt = 0, fShown = 0;
};

}  // namespace

TEST(ReplyReader, EndsAtTheFirstLineWithoutAHyphenAfterItsCode) {
  struct Case {
    const char* bytes;
    size_t taken;
    bool complete;
  };
  const Case cases[] = {
      {"250 ok\r\n", 8, true},
      {"250\r\n", 5, true},  // a code alone ends a reply
      {"250-a\r\n250-b\r\n250 c\r\n", 21, true},
      {"250-a\r\n250 b\r\n354 next\r\n", 14, true},  // the next reply is left
      {"250-a\n250 b\n", 12, true},                  // bare LF line ends
      {"hello\r\n", 7, true},                        // garbage does not hold the reply open
      {"25\r\n", 4, true},
      {"250-a\r\n250-b\r\n", 14, false},
      {"250 no line end", 15, false},
      {"250-", 4, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    // Pieces of 1 part the code from its hyphen and CR from LF, so state must carry over between
    // calls. Pieces of 512 hold any of these inputs whole, next reply included.
    for (size_t piece : {size_t(1), size_t(2), size_t(5), size_t(512)}) {
      Outcome o = Read(bytes, piece);
      EXPECT_EQ(o.taken, c.taken) << c.bytes << " in pieces of " << piece;
      EXPECT_EQ(o.complete, c.complete) << c.bytes << " in pieces of " << piece;
      EXPECT_EQ(o.kept, bytes.substr(0, c.taken));
    }
  }
}

TEST(ReplyReader, KeepsOnlyTheFirst64KiBOfALongReply) {
  std::string bytes;
  while (bytes.size() < 3 * ReplyReader::kMaxKept) bytes += "250-" + std::string(70, 'x') + "\r\n";
  bytes += "250 end\r\n";
  Outcome o = Read(bytes + "221 next\r\n", 512);
  EXPECT_TRUE(o.complete);
  EXPECT_EQ(o.taken, bytes.size());
  // The cut ignores line ends: with 64 KiB and lines of 76 bytes, 862 lines and 24 bytes of the
  // next are kept. The reader still follows the rest to find the end.
  EXPECT_EQ(o.kept, bytes.substr(0, ReplyReader::kMaxKept));
}

TEST(ReplyReader, TakesNoMoreThanOneMebibyteOfAReply) {
  const std::string line = "250-" + std::string(70, 'x') + "\r\n";
  struct Case {
    size_t lines;
    bool tooLong;
  };
  // Lines have 76 bytes, so 1 MiB holds 13797 with 4 bytes over. One line fewer leaves room for
  // the 9 bytes of "250 end"; one more passes the limit.
  const Case cases[] = {{ReplyReader::kMaxLength / line.size() - 1, false},
                        {ReplyReader::kMaxLength / line.size() + 1, true}};
  for (const Case& c : cases) {
    std::string bytes;
    for (size_t k = 0; k < c.lines; k++) bytes += line;
    bytes += "250 end\r\n";
    ReplyReader reader;
    const size_t taken = reader.Take(bytes.data(), bytes.size());
    EXPECT_EQ(reader.IsTooLong(), c.tooLong) << c.lines;
    EXPECT_EQ(reader.IsComplete(), !c.tooLong) << c.lines;
    // An overlong reply is taken exactly up to the limit, not to a line end.
    EXPECT_EQ(taken, c.tooLong ? ReplyReader::kMaxLength : bytes.size()) << c.lines;
    EXPECT_EQ(reader.Take("250 x\r\n", 7), 0u) << "takes nothing more, " << c.lines;
  }
}

// The endpoint's Skip reads what a Peek showed into a buffer of
// ReplyReader::kPeekSize: no Peek may ask for more.
TEST(ReplyReader, ReadsThroughPeeksOfAtMostItsPeekSize) {
  std::string reply;
  while (reply.size() < 10 * ReplyReader::kPeekSize) reply += "250-" + std::string(700, 'x') + "\r\n";
  reply += "250 end\r\n";
  MemorySource source(reply + "221 next\r\n");
  ReplyReader reader;
  EXPECT_GT(reader.ReadFrom(source), 0);
  EXPECT_TRUE(reader.IsComplete());
  EXPECT_EQ(source.Rest(), "221 next\r\n");
  EXPECT_EQ(source.largestPeek, ReplyReader::kPeekSize);
  // Peeks that lie wholly inside the reply are skipped in full; the last Skip must stop before
  // "221 next".
  EXPECT_EQ(source.largestSkip, ReplyReader::kPeekSize);
}
