// SPDX-License-Identifier: MIT
#include "platform/launch/ArgvHandOver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Checks the message in which one launch hands its arguments to another, from both ends. Lists
// that Encode accepts must come back unchanged from Decode, with or without an activation token,
// while bad input must give the right error and leave the outputs empty. Uint32 and Header build
// messages by hand, low byte first, for malformed input that Encode would not produce. Outputs
// start with stale content to show that a call replaces it.
std::string Uint32(uint32 value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += char((value >> shift) & 0xff);
  return bytes;
}

std::string Header(uint32 count) { return std::string("VARG") + Uint32(count); }

TEST(ArgvHandOver, RoundTripsArgumentLists) {
  // The lists cover the edges: no argument, an empty one in the middle, bytes outside ASCII, and
  // exactly kMaxArguments entries, which must still pass.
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

TEST(ArgvHandOver, RoundTripsTheActivationTokenBesideTheArguments) {
  // An empty token must leave no token section in the message, since Decode refuses TOKN with
  // length 0. A token of exactly kMaxTokenBytes still passes.
  const std::pair<Arguments, std::string> cases[] = {
      {{"velmo", "mailto:a"}, "openbox-1234-host-velmo-0_TIME56789"},
      {{}, "wayland token"},
      {{"velmo"}, std::string(ArgvHandOver::kMaxTokenBytes, 't')},
      {{"velmo"}, ""},
  };
  for (const auto& [arguments, token] : cases) {
    std::string bytes;
    ASSERT_EQ(ArgvHandOver::Encode(arguments, bytes, token), B_OK);
    Arguments decoded{"left over"};
    std::string decodedToken = "left over";
    ASSERT_EQ(ArgvHandOver::Decode(bytes.data(), bytes.size(), decoded, &decodedToken), B_OK);
    EXPECT_EQ(decoded, arguments);
    EXPECT_EQ(decodedToken, token);
    // A reader that wants no token still takes the arguments.
    ASSERT_EQ(ArgvHandOver::Decode(bytes.data(), bytes.size(), decoded), B_OK);
    EXPECT_EQ(decoded, arguments);
  }
  std::string bytes = "stale";
  EXPECT_EQ(ArgvHandOver::Encode({"velmo"}, bytes, std::string(ArgvHandOver::kMaxTokenBytes + 1, 't')),
            B_BUFFER_OVERFLOW);
  EXPECT_TRUE(bytes.empty());
  // The explicit length 3 keeps the NUL in the string; the plain literal would end at the a and be
  // a valid token.
  EXPECT_EQ(ArgvHandOver::Encode({"velmo"}, bytes, std::string("a\0b", 3)), B_BAD_VALUE);
  EXPECT_TRUE(bytes.empty());
}

TEST(ArgvHandOver, EncodeRefusesWhatCannotBeHandedOver) {
  struct Case {
    const char* what;
    Arguments arguments;
    status_t expected;
  };
  // The last list is one argument of kMaxBytes; 8 bytes of header and 4 of length bring its
  // message to kMaxBytes + 12.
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
  std::string good;
  // The message has 29 bytes: 8 of header, 4 + 5 for the first argument and 4 + 8 for the second.
  ASSERT_EQ(ArgvHandOver::Encode({"velmo", "mailto:a"}, good), B_OK);
  // A count over the bound with nothing behind it gives B_BUFFER_OVERFLOW, so the bound is checked
  // before the missing arguments are noticed. The length 0xffffffff must not wrap around when
  // compared with the one byte that is left.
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
      {"token without its length", good + "TOKN", B_BAD_DATA},
      {"token of another magic", good + "TOKX" + Uint32(1) + "t", B_BAD_DATA},
      {"empty token", good + "TOKN" + Uint32(0), B_BAD_DATA},
      {"token cut off", good + "TOKN" + Uint32(5) + "tok", B_BAD_DATA},
      {"bytes after the token", good + "TOKN" + Uint32(1) + "tx", B_BAD_DATA},
      {"NUL inside the token", good + "TOKN" + Uint32(3) + std::string("a\0b", 3), B_BAD_DATA},
      {"token over the bound",
       good + "TOKN" + Uint32(ArgvHandOver::kMaxTokenBytes + 1) +
           std::string(ArgvHandOver::kMaxTokenBytes + 1, 't'),
       B_BUFFER_OVERFLOW},
  };
  for (const Case& c : cases) {
    Arguments decoded{"left over"};
    std::string token = "left over";
    // The token is asked for in each case, so a fault behind good arguments must also clear the
    // arguments already read.
    EXPECT_EQ(ArgvHandOver::Decode(c.bytes.data(), c.bytes.size(), decoded, &token), c.expected) << c.what;
    EXPECT_TRUE(decoded.empty()) << c.what;
    EXPECT_TRUE(token.empty()) << c.what;
  }
}

}  // namespace
