// SPDX-License-Identifier: MIT
#include "platform/launch/ArgvHandOver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Checks the byte form in which an argument list is handed over: "VARG", a count, then a length
// and the bytes for each argument. Numbers take four bytes, lowest first, so Uint32(10) gives 0a
// 00 00 00. Uint32 and Header build messages by hand, which lets the tests give Decode input that
// Encode would not produce. Lists are first sent through both directions, then each direction is
// given what it must refuse. Outputs start with old content to show that it is replaced on success
// and cleared on failure.
std::string Uint32(uint32 value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += char((value >> shift) & 0xff);
  return bytes;
}

std::string Header(uint32 count) { return std::string("VARG") + Uint32(count); }

TEST(ArgvHandOver, RoundTripsArgumentLists) {
  // The edges that must still pass: no arguments at all, an empty argument between others, bytes
  // outside ASCII, and exactly kMaxArguments entries. One entry more is refused in the next test.
  const std::vector<Arguments> cases = {
      {},
      {"velmo"},
      {"velmo", "mailto:someone@example.com?subject=Hi%20there&body=a+b"},
      {"velmo", "", "second after an empty one"},
      {"/usr/bin/velmo", "MAILTO:Sales", "caf\xc3\xa9 \xe2\x9c\x89", std::string(4000, 'x')},
      Arguments(ArgvHandOver::kMaxArguments, "a"),
  };
  for (const Arguments& arguments : cases) {
    std::string bytes;
    ASSERT_EQ(ArgvHandOver::Encode(arguments, bytes), B_OK);
    Arguments decoded{"left over"};
    ASSERT_EQ(ArgvHandOver::Decode(bytes.data(), bytes.size(), decoded), B_OK);
    EXPECT_EQ(decoded, arguments);
  }
}

TEST(ArgvHandOver, EncodeRefusesWhatCannotBeHandedOver) {
  struct Case {
    const char* what;
    Arguments arguments;
    status_t expected;
  };
  // The NUL case passes its length explicitly, since a plain literal would end at the NUL and
  // become a valid "a". In the last case the text alone is kMaxBytes long, and magic, count and
  // length add 12 bytes to it.
  const std::vector<Case> cases = {
      {"NUL inside an argument", {"velmo", std::string("a\0b", 3)}, B_BAD_VALUE},
      {"too many arguments", Arguments(ArgvHandOver::kMaxArguments + 1, ""), B_BUFFER_OVERFLOW},
      {"too many bytes", {std::string(ArgvHandOver::kMaxBytes, 'x')}, B_BUFFER_OVERFLOW},
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(ArgvHandOver::Encode(c.arguments, bytes), c.expected) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
}

TEST(ArgvHandOver, DecodeRefusesMalformedInput) {
  struct Case {
    const char* what;
    std::string bytes;
    status_t expected;
  };
  // A valid message to damage by one byte at the end, so that only the extra or missing byte can
  // be the reason for the refusal.
  std::string good;
  ASSERT_EQ(ArgvHandOver::Encode({"velmo", "mailto:a"}, good), B_OK);
  // A length must be compared with the bytes that are left; adding 0xffffffff to a 32-bit position
  // would wrap round and look valid. The count over the bound has no arguments behind it and still
  // gives an overflow, not bad data, so the bound is tested before the arguments are read.
  const std::vector<Case> cases = {
      {"nothing", "", B_BAD_DATA},
      {"short header", "VARG\x01", B_BAD_DATA},
      {"wrong magic", "VARX" + Uint32(0), B_BAD_DATA},
      {"count without arguments", Header(1), B_BAD_DATA},
      {"length cut off", Header(1) + "\x05\x00", B_BAD_DATA},
      {"length past the end", Header(1) + Uint32(10) + "short", B_BAD_DATA},
      {"huge length", Header(1) + Uint32(0xffffffffu) + "x", B_BAD_DATA},
      {"NUL inside", Header(1) + Uint32(3) + std::string("a\0b", 3), B_BAD_DATA},
      {"trailing bytes", good + "x", B_BAD_DATA},
      {"last byte missing", good.substr(0, good.size() - 1), B_BAD_DATA},
      {"count over the bound", Header(ArgvHandOver::kMaxArguments + 1), B_BUFFER_OVERFLOW},
      {"oversized", Header(1) + Uint32(ArgvHandOver::kMaxBytes) + std::string(ArgvHandOver::kMaxBytes, 'x'),
       B_BUFFER_OVERFLOW},
  };
  for (const Case& c : cases) {
    Arguments decoded{"left over"};
    EXPECT_EQ(ArgvHandOver::Decode(c.bytes.data(), c.bytes.size(), decoded), c.expected) << c.what;
    EXPECT_TRUE(decoded.empty()) << c.what;
  }
}

}  // namespace
