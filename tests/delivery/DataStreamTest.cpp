// SPDX-License-Identifier: MIT
#include "delivery/DataStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every piece of the stream, checked for its bound, joined.
std::string Whole(DataStream& stream, size_t* pieces = nullptr) {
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
  for (int i = 0; i < 3000; i++) body += i % 7 ? char('A' + i % 26) : i % 2 ? '\xE9' : '=';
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
