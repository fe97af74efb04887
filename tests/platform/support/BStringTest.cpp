// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>

#include "platform/support/BString.h"

// Runs BString's edits, searches, comparisons and raw buffer writes and checks the C string or
// number each one gives. Each test builds its own strings, so nothing passes from one test to the
// next. Inside a test later calls work on what earlier ones left, so their order matters.
TEST(BString, ReplaceAllScansOnBehindEachReplacement) {
  BString s("a\n.b\n..c\n.");
  // The new text contains the pattern, so a scan that went back into it would match without end.
  // In "\n..c" the match becomes "\n.." and the untouched second dot follows, which makes three.
  s.ReplaceAll("\n.", "\n..");
  EXPECT_STREQ(s.String(), "a\n..b\n...c\n..");

  BString lf("x\ny\r\n");
  lf.ReplaceAll("\n", "\r\n");
  EXPECT_STREQ(lf.String(), "x\r\ny\r\r\n");
}

TEST(BString, RemoveAllAndFind) {
  BString s("a+b?c?");
  s.RemoveAll('?');
  EXPECT_STREQ(s.String(), "a+bc");
  EXPECT_EQ(s.FindFirst("b"), 2);
  EXPECT_EQ(s.FindFirst('z'), -1);
  EXPECT_EQ(s.FindFirst("a", 1), -1);
  s.RemoveAll("+b");
  EXPECT_STREQ(s.String(), "ac");
}

TEST(BString, CaseInsensitivePrefix) {
  BString s("MAILTO:sales");
  EXPECT_TRUE(s.IStartsWith("mailto:"));
  EXPECT_FALSE(BString("mail").IStartsWith("mailto:"));
  // The 7 ends the comparison at the colon, so "x" against "sales" does not count.
  EXPECT_EQ(s.ICompare("mailto:x", 7), 0);
  EXPECT_NE(s.Compare("mailto:x", 7), 0);
}

TEST(BString, CharactersAreUtf8CodePoints) {
  struct Case {
    const char* text;
    int32 chars;
    int32 cut;
    const char* cutText;
  };
  const Case cases[] = {
      {"", 0, 3, ""},
      {"abcdef", 6, 3, "abc"},
      {"\xC3\xA9t\xC3\xA9", 3, 1, "\xC3\xA9"},                          // été
      {"\xE6\xBC\xA2\xE5\xAD\x97x", 3, 2, "\xE6\xBC\xA2\xE5\xAD\x97"},  // two kanji
      {"\xF0\x9F\x98\x80!", 2, 1, "\xF0\x9F\x98\x80"},                  // emoji, four bytes
      {"\xC3(", 2, 1, "\xC3"},                                          // broken sequence: one byte
      {"ab\xE6\xBC", 4, 3, "ab\xE6"},                                   // cut short at the end
  };
  for (const Case& c : cases) {
    BString s(c.text);
    EXPECT_EQ(s.CountChars(), c.chars) << c.text;
    // The cut counts characters, and a byte of a broken sequence is one: 3 of "ab\xE6\xBC" keeps
    // "ab\xE6".
    s.TruncateChars(c.cut);
    EXPECT_STREQ(s.String(), c.cutText) << c.text;
  }
}

TEST(BString, AppendNumbersAndCopy) {
  BString s;
  s << "port:" << int32(-5) << ' ' << uint32(25);
  EXPECT_STREQ(s.String(), "port:-5 25");
  BString part;
  s.CopyInto(part, 5, 2);
  EXPECT_STREQ(part.String(), "-5");
  s.Remove(0, 5).Truncate(2);
  EXPECT_STREQ(s.String(), "-5");
  EXPECT_STREQ(BString(nullptr).String(), "");
  EXPECT_STREQ(BString("abcdef", 3).String(), "abc");
}

TEST(BString, LockBufferGrowsAndUnlockBufferSetsTheLength) {
  BString text("ab");
  char* buffer = text.LockBuffer(6);
  EXPECT_EQ(std::string(buffer, 2), "ab");
  // Fills bytes 2 to 5 without a NUL; UnlockBuffer(5) then drops the "f" and ends the string.
  memcpy(buffer + 2, "cdef", 4);
  text.UnlockBuffer(5);
  EXPECT_STREQ(text.String(), "abcde");
  text.LockBuffer(3);     // never shrinks while locked
  text.UnlockBuffer(99);  // clamped to what is there
  EXPECT_STREQ(text.String(), "abcde");
  text.LockBuffer(5)[2] = '\0';
  text.UnlockBuffer();  // up to the NUL
  EXPECT_STREQ(text.String(), "ab");
  EXPECT_EQ(text.Length(), 2);
}
