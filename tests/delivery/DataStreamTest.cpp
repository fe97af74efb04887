// SPDX-License-Identifier: MIT
#include "delivery/DataStream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/BFile.h"
#include "tests/support/TempHome.h"

namespace {

// Every piece of the stream, checked for its bound, joined.
std::string Whole(DataStream& stream, size_t* pieces = nullptr) {
  // Next() marks the end with an empty piece, so a stream that handed out an empty piece midway
  // would cut the joined text short here.
  std::string whole;
  size_t count = 0;
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next(), count++) {
    EXPECT_LE(piece.size(), DataStream::kPieceSize + 8);
    whole += piece;
  }
  if (pieces) *pieces = count;
  return whole;
}

// What a reader gets back from a quoted-printable body (RFC 2045 6.7).
std::string Decoded(const std::string& wire) {
  std::string text;
  for (size_t i = 0; i < wire.size(); i++) {
    // A soft line break, "=\r\n", yields nothing, while "=E9" yields the one byte 0xE9. Both are
    // three characters: i += 2 and the loop's own i++ step over them.
    if (wire.compare(i, 3, "=\r\n") == 0) i += 2;
    else if (wire[i] == '=') text += char(std::stoi(wire.substr(i + 1, 2), nullptr, 16)), i += 2;
    else text += wire[i];
  }
  return text;
}

}  // namespace

TEST(DataStream, LargeBodyComesInBoundedPiecesWithTheMarkerInTheLast) {
  std::string body, wire;
  for (int line = 0; body.size() < 3 * DataStream::kPieceSize; line++) {
    const std::string text = (line % 5 ? "" : ".") + std::string(70, char('a' + line % 26));
    body += text + "\n";
    wire += (line % 5 ? "" : ".") + text + "\r\n";
  }
  // No line end follows, so the CR LF ahead of the final dot must come from the stream.
  body += std::string(200000, 'z');  // one line longer than a piece
  wire += std::string(200000, 'z');
  DataStream stream("H: v\r\n\r\n", body, false);
  size_t pieces = 0;
  EXPECT_EQ(Whole(stream, &pieces), "H: v\r\n\r\n" + wire + "\r\n.\r\n");
  EXPECT_GE(pieces, 6u);
  EXPECT_TRUE(stream.Next().empty());
}

TEST(DataStream, QuotedPrintableLinesStayWithinSeventySixAndDecodeToTheBody) {
  std::string body;
  // Each seventh byte needs an escape: '=' at even i, 0xE9 at odd i. The 3000 bytes hold no line
  // end, so only soft breaks can keep the lines short.
  for (int i = 0; i < 3000; i++) body += i % 7 ? char('A' + i % 26) : i % 2 ? '\xE9' : '=';
  // A long run of dots puts dots at the start of wrapped lines, and a line of blanks must not end
  // in a bare space or tab.
  body += "\n" + std::string(100, '.') + "\n \t\n.";
  DataStream stream("", body, true);
  const std::string wire = Whole(stream);
  ASSERT_EQ(wire.substr(wire.size() - 5), "\r\n.\r\n");
  std::string unstuffed;
  const std::string text = wire.substr(0, wire.size() - 5);
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    EXPECT_LE(line.size(), line[0] == '.' ? 77u : 76u) << line;  // a stuffed dot is not the text's
    EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t')) << line;
    unstuffed += (line[0] == '.' ? line.substr(1) : line) + (end < text.size() ? "\r\n" : "");
    at = end + 2;
  }
  // The decoded text has CR LF line ends. Stepping by two passes the new pair, or its LF would be
  // found again.
  std::string expected = body;
  for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
    expected.replace(at, 1, "\r\n");
  EXPECT_EQ(Decoded(unstuffed), expected);
}

// The stored message is the wire's bytes without the dots added for
// transparency and the marker's dot line, and as long as SIZE counts it.
TEST(DataStream, StoredIsTheWireWithoutStuffingOrMarkerAndOctetsLong) {
  struct Case {
    const char* what;
    std::string body;
    bool quotedPrintable;
    std::string stored;  // after the header
  };
  const Case cases[] = {
      {"no text", "", false, "\r\n"},
      {"one line", "Hi", false, "Hi\r\n"},
      {"a line ended", "Hi\n", false, "Hi\r\n"},
      {"every kind of line end", "a\r\nb\rc\nd", false, "a\r\nb\r\nc\r\nd\r\n"},
      {"dots at line starts", ".\n..x\n.", false, ".\r\n..x\r\n.\r\n"},
      {"quoted-printable", "\xE9.\n.", true, "=E9.\r\n.\r\n"},
      {"a soft break before a dot", std::string(75, 'a') + ".", true, std::string(75, 'a') + "=\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string header = "H: v\r\n\r\n";
    const std::string stored = DataStream::Stored(header, c.body, c.quotedPrintable);
    EXPECT_EQ(stored, header + c.stored);
    EXPECT_EQ(stored.size(), DataStream::Octets(header, c.body, c.quotedPrintable));
  }
}

// A stored body read from its file, a window at a time, makes the very
// bytes the same body makes from memory, wherever a window ends: inside
// a CR LF, before a line that begins with a dot, after a bare CR, or at
// the end of the body itself.
TEST(DataStream, ABodyFromItsFileMakesTheSameDataAsFromMemory) {
  const size_t window = DataStream::kPieceSize + 1;  // the bytes read at a time
  // Filler lines up to `offset`, then `tail`, which so begins at it.
  const auto at = [](size_t offset, const std::string& tail) {
    std::string body;
    while (body.size() + 72 <= offset) body += std::string(70, 'x') + "\r\n";
    body += std::string(offset - body.size(), 'y');
    return body + tail;
  };
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one line", "Hi!\r\n"},
      {"no line end at the end", "Hi!\r\nBye"},
      {"a CR LF across the first window's end", at(window - 1, "\r\nnext\r\n")},
      {"a dot line at a window's start", at(window - 2, "\r\n.dot\r\n..two\r\n")},
      {"a bare CR at a window's end", at(window - 1, "\r.after\r\n")},
      {"CRs across a window's end", at(window - 2, "\r\r\r\n.x\r\n")},
      {"exactly one window", at(window - 2, "\r\n")},
      {"exactly two windows", at(2 * window - 2, "\r\n")},
      {"a line longer than a window", std::string(3 * window, 'z') + "\r\n.\r\n"},
      {"a CR as the last byte of a window and of the body", at(window - 1, "\r")},
  };
  TempHome home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.WriteFile("body", c.body);
    BFile file((home.Home() + "/body").c_str(), B_READ_ONLY);
    ASSERT_EQ(file.InitCheck(), B_OK);
    DataStream fromFile("H: v\r\n\r\n", &file);
    DataStream fromMemory("H: v\r\n\r\n", c.body, false);
    const std::string wire = Whole(fromFile);
    EXPECT_EQ(wire, Whole(fromMemory));
    EXPECT_EQ(fromFile.Failure(), B_OK);
    EXPECT_TRUE(fromFile.Next().empty());
  }
}

// A file that cannot be read gives no end-of-data marker: the message is
// never ended, so the server never stores a cut one.
TEST(DataStream, AFileThatFailsEndsTheStreamWithoutTheMarker) {
  TempHome home;
  home.WriteFile("body", "Hi!\r\n");
  BFile unreadable((home.Home() + "/body").c_str(), B_WRITE_ONLY);
  ASSERT_EQ(unreadable.InitCheck(), B_OK);
  DataStream stream("H: v\r\n\r\n", &unreadable);
  EXPECT_TRUE(stream.Next().empty());
  EXPECT_NE(stream.Failure(), B_OK);
  EXPECT_TRUE(stream.Next().empty());
}
