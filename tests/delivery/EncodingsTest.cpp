// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "delivery/Encodings.h"
#include "platform/textencoding/TextEncoding.h"

namespace {

std::string Converted(unsigned long conversion, const char* source) {
  BString target;
  TextConvert(conversion, source, &target);
  return target.Std();
}

// The whole text through one iconv call: the reference for texts that hold
// only characters the set has.
std::string IconvWhole(const char* charset, const std::string& text) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  std::string out(text.size() * 3, '\0');
  char* in = const_cast<char*>(text.data());
  char* to = out.data();
  size_t inLeft = text.size(), outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, size_t(-1)) << charset;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

TEST(Encodings, TablesHoldTheFourteenRowsInTheirFixedOrder) {
  const char* const labels[kEncodingCount] = {
      "ISO-8859-1",   "ISO-8859-2",      "ISO-8859-3", "ISO-8859-4",        "ISO-8859-5",
      "ISO-8859-6",   "ISO-8859-7",      "ISO-8859-8", "ISO-8859-9",        "ISO-8859-10",
      "Unicode UTF8", "Macintosh Roman", "Shift-JIS",  "Extended Unix Code"};
  const uint32 values[kEncodingCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12};
  for (int32 row = 0; row < kEncodingCount; row++) {
    EXPECT_STREQ(EncodingLabel[row], labels[row]) << row;
    EXPECT_EQ(EncodingTab[row], values[row]) << row;
  }
  EXPECT_STREQ(EncodingLabel[kNoConversionIndex], "Unicode UTF8");
  EXPECT_EQ(B_SJIS_CONVERSION, 11u);
  EXPECT_EQ(B_EUC_CONVERSION, 12u);
}

// Texts to the user name a set by its label and, where mail programs know
// it by another name, that name beside it.
TEST(Encodings, EveryLabelWithItsMimeName) {
  const char* const names[kEncodingCount] = {"ISO-8859-1",
                                             "ISO-8859-2",
                                             "ISO-8859-3",
                                             "ISO-8859-4",
                                             "ISO-8859-5",
                                             "ISO-8859-6",
                                             "ISO-8859-7",
                                             "ISO-8859-8",
                                             "ISO-8859-9",
                                             "ISO-8859-10",
                                             "Unicode UTF8 (UTF-8)",
                                             "Macintosh Roman (macintosh)",
                                             "Shift-JIS (Shift_JIS)",
                                             "Extended Unix Code (EUC-JP)"};
  for (int32 row = 0; row < kEncodingCount; row++) EXPECT_EQ(EncodingLabelWithName(row).Std(), names[row]);
}

TEST(Encodings, EachConversionTakesACharacterItsSetHasAndSubstitutesOneItLacks) {
  struct Case {
    int32 row;
    const char* has;
    const char* hasBytes;
    const char* lacks;
  };
  const Case cases[] = {
      {0, "\xC3\xA9", "\xE9", "\xC5\x81"},               // é; lacks Ł
      {1, "\xC5\x81", "\xA3", "\xC3\xB1"},               // Ł; lacks ñ
      {2, "\xC4\xA6", "\xA1", "\xC5\x81"},               // Ħ; lacks Ł
      {3, "\xC4\xB8", "\xA2", "\xC5\x81"},               // ĸ; lacks Ł
      {4, "\xD0\x96", "\xB6", "\xC3\xA9"},               // Ж; lacks é
      {5, "\xD8\xB4", "\xD4", "\xC3\xA9"},               // ش; lacks é
      {6, "\xCE\xA9", "\xD9", "\xC3\xA9"},               // Ω; lacks é
      {7, "\xD7\x90", "\xE0", "\xC3\xA9"},               // א; lacks é
      {8, "\xC4\x9F", "\xF0", "\xC5\x81"},               // ğ; lacks Ł
      {9, "\xC5\x8B", "\xBF", "\xC5\x81"},               // ŋ; lacks Ł
      {11, "\xC3\xA9", "\x8E", "\xC5\x81"},              // é in Mac Roman; lacks Ł
      {12, "\xEF\xBD\xB1", "\xB1", "\xC3\xA9"},          // half-width ｱ; lacks é
      {13, "\xE6\xBC\xA2", "\xB4\xC1", "\xE0\xB8\x81"},  // 漢; lacks Thai ก
  };
  for (const Case& c : cases) {
    const std::string text = std::string("a") + c.has + c.lacks + "z";
    EXPECT_EQ(Converted(EncodingTab[c.row], text.c_str()), std::string("a") + c.hasBytes + "\x1A" + "z")
        << EncodingLabel[c.row];
  }
}

TEST(Encodings, KanjiBecomeTheirTwoByteCodes) {
  // 漢字: Shift-JIS 8A BF 8E 9A, EUC-JP B4 C1 BB FA
  EXPECT_EQ(Converted(B_SJIS_CONVERSION, "\xE6\xBC\xA2\xE5\xAD\x97"), "\x8A\xBF\x8E\x9A");
  EXPECT_EQ(Converted(B_EUC_CONVERSION, "\xE6\xBC\xA2\xE5\xAD\x97"), "\xB4\xC1\xBB\xFA");
}

TEST(Encodings, LongTextsConvertChunkByChunkAsOneWholeConversion) {
  // An odd number of single bytes ahead of two-byte characters puts many
  // 32-byte chunk boundaries in the middle of a character.
  struct Case {
    uint32 conversion;
    const char* charset;
    const char* unit;
  };
  const Case cases[] = {
      {B_SJIS_CONVERSION, "SHIFT_JIS", "x\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xEF\xBD\xB1 ok\n"},
      {B_EUC_CONVERSION, "EUC-JP", "x\xE6\xBC\xA2\xC3\xA9\xE3\x81\x8B  \n"},
      {B_ISO1_CONVERSION, "ISO-8859-1", "d\xC3\xA9j\xC3\xA0 vu, \xC3\xBC\xC3\x9F.\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    while (text.size() < 5000) text += c.unit;
    const std::string whole = IconvWhole(c.charset, text);
    ASSERT_GT(whole.size(), 100u * 32);
    EXPECT_EQ(Converted(c.conversion, text.c_str()), whole) << c.charset;
  }
}

TEST(Encodings, TextConvertAppendsAndHandlesEmptyAndUnknownInput) {
  BString target("kept ");
  TextConvert(B_ISO1_CONVERSION, "", &target);
  EXPECT_STREQ(target.String(), "kept ");
  TextConvert(B_ISO1_CONVERSION, "\xC3\xA9", &target);
  EXPECT_STREQ(target.String(), "kept \xE9");
  TextConvert(99, "abc", &target);  // no such conversion: nothing, and no endless loop
  EXPECT_STREQ(target.String(), "kept \xE9");
}
