// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spelling/SpellChecker.h"
#include "platform/spelling/SpellScan.h"
#include "tests/support/TempHome.h"

namespace {

// Offsets and lengths count bytes, not characters: "Grüße" is a span of 7. A span that split a
// UTF-8 character would show as a broken word in the comparison.
std::vector<std::string> WordsOf(const std::string& line, const std::vector<SpellScan::Span>& spans) {
  std::vector<std::string> words;
  for (const auto& span : spans) words.push_back(line.substr(span.offset, span.length));
  return words;
}

TEST(SpellScanTest, TakesTheWordsTheUserWrote) {
  // An apostrophe belongs to a word only between letters. A run with a digit in it is dropped
  // whole, as are mail and web addresses. A '>' quotes the line only in its first column, and
  // invalid bytes merely separate words.
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"Hello there, world.", {"Hello", "there", "world"}},
      {"don't 'quoted' it’s", {"don't", "quoted", "it’s"}},
      {"\u201cCurly\u201d \u00abguillemets\u00bb", {"Curly", "guillemets"}},
      {"Grüße aus Köln", {"Grüße", "aus", "Köln"}},
      {"well-known a/b", {"well", "known", "a", "b"}},
      {"abc123 2nd 42 x", {"x"}},
      {"mail me at ann@example.org or <bob@example.org>.", {"mail", "me", "at", "or"}},
      {"see https://example.org/some/pathh and www.exampel.com now", {"see", "and", "now"}},
      {"> a quoted line", {}},
      {">no blank either", {}},
      {"  indented > not quoted", {"indented", "not", "quoted"}},
      {"bad \xff\xfe bytes", {"bad", "bytes"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WordsOf(c.line, SpellScan::Words(c.line)), c.words) << c.line;
}

TEST(SpellScanTest, KnowsTheSignatureSeparator) {
  // The separator counts with or without its trailing space, but nothing may stand before or after
  // it.
  for (const char* line : {"-- ", "--"}) EXPECT_TRUE(SpellScan::IsSignatureSeparator(line)) << line;
  for (const char* line : {"---", "-- x", " -- ", ""})
    EXPECT_FALSE(SpellScan::IsSignatureSeparator(line)) << line;
}

TEST(SpellScanTest, MisspeltAreTheWordsTheDictionaryLacks) {
  TempHome home;
  SpellChecker checker("en_US");
  ASSERT_TRUE(checker.HasDictionary());
  // The misspelt "exampel" is part of an address, so it must not be reported.
  const std::string line = "I recieve teh mesage from ann@exampel.org";
  EXPECT_EQ(WordsOf(line, SpellScan::Misspelt(checker, line)),
            (std::vector<std::string>{"recieve", "teh", "mesage"}));
  // With no dictionary the verdict is not kMisspelt, so nothing is marked.
  EXPECT_TRUE(SpellScan::Misspelt(SpellChecker(""), line).empty());
}

}  // namespace
