// SPDX-License-Identifier: MIT
#include "platform/mime/KeyFile.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

TEST(KeyFile, FindsValuesOfTheFirstEntryInTheNamedGroup) {
  // The group [A] is opened twice and its entries count as one group. Where a key repeats, the
  // first wins, so key=second is never the answer.
  KeyFile file(
      "stray=ignored\n"
      "[A]\n"
      "  key = spaced value  \n"
      "# key=comment\n"
      "list=one;two\\;half;;three\\s3;\n"
      "key=second\n"
      "[B]\n"
      "key=in b\r\n"
      "[A]\n"
      "late=in the second A\n");
  struct Case {
    const char* group;
    const char* key;
    bool found;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"A", "key", true, "spaced value"}, {"B", "key", true, "in b"},  {"A", "late", true, "in the second A"},
      {"", "stray", false, ""},           {"A", "missing", false, ""}, {"C", "key", false, ""},
  };
  for (const Case& c : cases) {
    // The preset text shows that a failed Find leaves the caller's string alone.
    std::string value = "unchanged";
    EXPECT_EQ(file.Find(c.group, c.key, &value), c.found) << c.group << "/" << c.key;
    EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.group << "/" << c.key;
  }
  // The escaped semicolon does not split, the empty item between two semicolons is skipped, and \s
  // becomes a space.
  EXPECT_EQ(file.FindList("A", "list"), (List{"one", "two;half", "three 3"}));
  EXPECT_TRUE(file.FindList("A", "missing").empty());
}

TEST(KeyFile, TextKeepsEveryLineAsRead) {
  const std::string text = "# head\n\n[G]\r\nk=v\nnot an entry\n[[odd\n";
  EXPECT_EQ(KeyFile(text).Text(), text);
  // A missing final newline is added, but empty input stays empty and does not become a blank
  // line.
  EXPECT_EQ(KeyFile("no final newline").Text(), "no final newline\n");
  EXPECT_EQ(KeyFile("").Text(), "");
}

TEST(KeyFile, UnescapeUndoesOnlyTheFormatsEscapes) {
  // A double backslash becomes one, and unknown escapes and a lone backslash at the end stay as
  // they are. So does \; since only list values give it a meaning.
  EXPECT_EQ(KeyFile::Unescape("a\\sb\\tc\\nd\\re\\\\f\\;g\\q\\"), "a b\tc\nd\re\\f\\;g\\q\\");
}

TEST(KeyFile, RemoveEntryTakesEveryCopyAndNothingElse) {
  KeyFile file("[G]\nk=1\nother=2\n[H]\nk=3\n[G]\nk=4\n");
  EXPECT_TRUE(file.RemoveEntry("G", "k"));
  EXPECT_EQ(file.Text(), "[G]\nother=2\n[H]\nk=3\n[G]\n");
  // The first call took both copies under [G], so nothing is left to remove and the result is
  // false.
  EXPECT_FALSE(file.RemoveEntry("G", "k"));
}

}  // namespace
