// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/textencoding/TextEncoding.h"

namespace {

struct Result {
  status_t status;
  int32 consumed;
  std::string written;
  int32 substitutes;
};

Result Convert(uint32 conversion, const std::string& source, int32 room, char substitute = '?') {
  std::string out(size_t(room), '\0');
  int32 sourceLength = int32(source.size()), outLength = room, state = 0, substitutes = -1;
  status_t status = convert_from_utf8(conversion, source.data(), &sourceLength, out.data(), &outLength,
                                      &state, substitute, &substitutes);
  out.resize(size_t(outLength));
  return {status, sourceLength, out, substitutes};
}

// Converts source through a destination of room bytes per call, as a
// caller working in small chunks does.
std::string ConvertInChunks(uint32 conversion, const std::string& source, int32 room) {
  std::string all;
  for (size_t position = 0; position < source.size();) {
    Result r = Convert(conversion, source.substr(position), room);
    EXPECT_GT(r.consumed, 0) << "no progress at " << position << " with room " << room;
    if (r.consumed <= 0) break;
    position += size_t(r.consumed);
    all += r.written;
  }
  return all;
}

}  // namespace

TEST(ConvertFromUtf8, ReportsBytesConsumedAndWritten) {
  // a (1 byte to 1), é (2 to 1 under ISO-8859-1), 漢 (3 to 2 under Shift-JIS)
  Result latin = Convert(B_ISO1_CONVERSION, "a\xC3\xA9z", 10);
  EXPECT_EQ(latin.status, B_OK);
  EXPECT_EQ(latin.consumed, 4);
  EXPECT_EQ(latin.written, "a\xE9z");
  Result japanese = Convert(B_SJIS_CONVERSION, "a\xE6\xBC\xA2", 10);
  EXPECT_EQ(japanese.consumed, 4);
  EXPECT_EQ(japanese.written, "a\x8A\xBF");
  // The state word is neither needed nor touched.
  int32 sourceLength = 1, outLength = 4, state = 1234;
  char out[4];
  EXPECT_EQ(convert_from_utf8(B_ISO1_CONVERSION, "a", &sourceLength, out, &outLength, &state, '?'), B_OK);
  EXPECT_EQ(state, 1234);
  EXPECT_EQ(convert_from_utf8(B_ISO1_CONVERSION, "a", &sourceLength, out, &outLength, nullptr, '?'), B_OK);
}

TEST(ConvertFromUtf8, StopsBeforeACharacterThatDoesNotFit) {
  struct Case {
    uint32 conversion;
    const char* source;
    int32 room;
    int32 consumed;
    const char* written;
  };
  const Case cases[] = {
      {B_SJIS_CONVERSION, "a\xE6\xBC\xA2", 2, 1, "a"},  // the kanji needs 2 bytes, 1 is left
      {B_SJIS_CONVERSION, "\xE6\xBC\xA2", 1, 0, ""},
      {B_EUC_CONVERSION, "\xC3\xA9", 2, 0, ""},  // é is 3 bytes in EUC-JP (JIS X 0212)
      {B_EUC_CONVERSION, "\xC3\xA9", 3, 2, "\x8F\xAB\xB1"},
      {B_ISO1_CONVERSION, "abc", 0, 0, ""},
      {B_ISO1_CONVERSION, "\xD0\x96\xD0\x96", 1, 2, "?"},  // a substitute needs room too
  };
  for (const Case& c : cases) {
    Result r = Convert(c.conversion, c.source, c.room);
    EXPECT_EQ(r.substitutes, int32(std::string(c.written) == "?")) << "only what was written counts";
    EXPECT_EQ(r.status, B_OK);
    EXPECT_EQ(r.consumed, c.consumed) << c.source << " in " << c.room;
    EXPECT_EQ(r.written, c.written) << c.source << " in " << c.room;
  }
}

TEST(ConvertFromUtf8, EachMalformedByteBecomesOneSubstitute) {
  struct Case {
    const char* source;
    const char* written;
  };
  const Case cases[] = {
      {"\xC3(", "?("},               // lead byte without its continuation
      {"x\xE6\xBC", "x??"},          // sequence cut short by the end
      {"\xC0\x80", "??"},            // overlong form of NUL
      {"\xED\xA0\x80", "???"},       // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\x80\xFF", "??"},            // stray continuation, byte never used
      {"\xD0\x96", "?"},             // well formed but not in ISO-8859-1: one substitute
  };
  for (const Case& c : cases) {
    Result r = Convert(B_ISO1_CONVERSION, c.source, 16);
    EXPECT_EQ(r.consumed, int32(strlen(c.source))) << c.source;
    EXPECT_EQ(r.written, c.written) << c.source;
    EXPECT_EQ(r.substitutes, std::count(c.written, c.written + strlen(c.written), '?')) << c.source;
  }
}

TEST(ConvertFromUtf8, SmallDestinationsGiveTheSameBytesAsOneCall) {
  // Kanji, kana, Latin, characters Shift-JIS lacks and malformed bytes, so
  // every call boundary meets a different case.
  std::string text;
  for (int k = 0; k < 40; k++)
    text += "a\xE6\xBC\xA2\xE5\xAD\x97\xEF\xBD\xB1\xC3\xA9\xD0\x96\xE6\xBC\xF0\x9F\x98\x80.\n";
  const Result whole = Convert(B_SJIS_CONVERSION, text, int32(text.size() * 3));
  ASSERT_EQ(whole.consumed, int32(text.size()));
  for (int32 room = 3; room <= 9; room++)
    EXPECT_EQ(ConvertInChunks(B_SJIS_CONVERSION, text, room), whole.written) << "room " << room;
}

TEST(ConvertFromUtf8, RefusesUnknownConversionsAndNullPointers) {
  char out[8];
  int32 sourceLength = 3, outLength = 8;
  EXPECT_EQ(convert_from_utf8(13, "abc", &sourceLength, out, &outLength, nullptr, '?'), B_BAD_VALUE);
  EXPECT_EQ(sourceLength, 0);
  EXPECT_EQ(outLength, 0);
  sourceLength = 3, outLength = 8;
  EXPECT_EQ(convert_from_utf8(B_ISO1_CONVERSION, nullptr, &sourceLength, out, &outLength, nullptr, '?'),
            B_BAD_VALUE);
  EXPECT_EQ(sourceLength, 0);
  EXPECT_EQ(convert_from_utf8(B_ISO1_CONVERSION, "abc", nullptr, out, &outLength, nullptr, '?'), B_BAD_VALUE);
}

TEST(ConvertFromUtf8, ThreadsConvertAtTheSameTime) {
  const std::string text = "\xE6\xBC\xA2\xE5\xAD\x97 \xC3\xA9t\xC3\xA9 \xD0\x96";
  const uint32 conversions[] = {B_ISO1_CONVERSION, B_ISO5_CONVERSION, B_SJIS_CONVERSION, B_EUC_CONVERSION};
  std::vector<std::string> expected;
  for (uint32 conversion : conversions) expected.push_back(Convert(conversion, text, 64).written);
  std::vector<std::thread> threads;
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; t++)
    threads.emplace_back([&, t] {
      for (int k = 0; k < 2000; k++) {
        const int which = (t + k) % 4;
        if (ConvertInChunks(conversions[which], text, 3) != expected[size_t(which)]) mismatches[size_t(t)]++;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST(ConvertFromUtf8, BeyondTheBasicPlaneIconvTakesOnlyTheTagCharacters) {
  // The conversion tables cover U+0000 to U+FFFF and the tag block; this
  // holds that to iconv over a sample of every supplementary plane. glibc
  // takes a tag character without writing anything, and so do we.
  const char* const charsets[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
                                  "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10",
                                  "MACINTOSH",  "SHIFT_JIS",  "EUC-JP"};
  for (const char* charset : charsets) {
    iconv_t cd = iconv_open(charset, "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
    int accepted = 0;
    for (uint32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 61) {
      if (codePoint >= 0xE0000 && codePoint < 0xE0080) continue;
      char in[4] = {char(codePoint), char(codePoint >> 8), char(codePoint >> 16), 0};
      char out[8];
      char* inPointer = in;
      char* outPointer = out;
      size_t inLeft = 4, outLeft = 8;
      if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1)) accepted++;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    EXPECT_EQ(accepted, 0) << charset;
  }
  EXPECT_EQ(Convert(B_EUC_CONVERSION,
                    "a\xF0\xA0\xAE\x9F"
                    "b",
                    8)
                .written,
            "a?b");  // U+20B9F
  Result tag = Convert(B_ISO1_CONVERSION,
                       "a\xF3\xA0\x80\x81"
                       "b",
                       8);  // U+E0001
  EXPECT_EQ(tag.consumed, 6);
  EXPECT_EQ(tag.written, "ab");
}
