// SPDX-License-Identifier: MIT
// The checker over the hunspell-en-us dictionary that the setup script
// installs, with Enchant's personal word list in a temporary home.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/spelling/SpellChecker.h"
#include "tests/support/TempHome.h"

namespace {

using Verdict = SpellChecker::Verdict;

TEST(SpellCheckerTest, FlagsMisspeltWordsAndPassesCorrectOnes) {
  // Declared before the checker, so the home outlives it: locals are destroyed in reverse order.
  TempHome home;
  SpellChecker checker("en_US");
  // Without the dictionary each verdict below would be kNoDictionary, so the test stops here and
  // says what to install.
  ASSERT_TRUE(checker.HasDictionary()) << "install hunspell-en-us (scripts/setup-deps.sh)";
  EXPECT_TRUE(SpellChecker::DictionaryExists("en_US"));
  const struct {
    const char* word;
    Verdict verdict;
  } cases[] = {
      {"message", Verdict::kCorrect},      {"Tuesday", Verdict::kCorrect}, {"don't", Verdict::kCorrect},
      {"recieve", Verdict::kMisspelt},     {"teh", Verdict::kMisspelt},    {"mesage", Verdict::kMisspelt},
      {"attachement", Verdict::kMisspelt},
  };
  for (const auto& c : cases) EXPECT_EQ(checker.Check(c.word), c.verdict) << c.word;
}

TEST(SpellCheckerTest, SuggestsTheRightWordAmongAtMostEight) {
  TempHome home;
  SpellChecker checker("en_US");
  ASSERT_TRUE(checker.HasDictionary());
  const struct {
    const char* misspelt;
    const char* right;
  } cases[] = {{"recieve", "receive"}, {"mesage", "message"}, {"tommorow", "tomorrow"}};
  for (const auto& c : cases) {
    const std::vector<std::string> suggestions = checker.Suggestions(c.misspelt);
    EXPECT_LE(suggestions.size(), SpellChecker::kMaxSuggestions) << c.misspelt;
    // Only the presence of the right word is required, not its rank among the suggestions.
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), c.right), suggestions.end()) << c.misspelt;
  }
}

TEST(SpellCheckerTest, AddedWordSurvivesANewCheckerIgnoredOneDoesNot) {
  TempHome home;
  {
    // The block ends this checker before the next one opens, so the later one can know a word only
    // from what was stored, not from this object's memory.
    SpellChecker checker("en_US");
    ASSERT_TRUE(checker.HasDictionary());
    // Both words must start out as misspelt, or the kCorrect verdicts after adding and ignoring
    // would prove nothing.
    ASSERT_EQ(checker.Check("Velmoish"), Verdict::kMisspelt);
    ASSERT_EQ(checker.Check("Qwzxty"), Verdict::kMisspelt);
    EXPECT_EQ(checker.AddToPersonal("Velmoish"), B_OK);
    EXPECT_EQ(checker.Ignore("Qwzxty"), B_OK);
    EXPECT_EQ(checker.Check("Velmoish"), Verdict::kCorrect);
    EXPECT_EQ(checker.Check("Qwzxty"), Verdict::kCorrect);
  }
  SpellChecker later("en_US");
  EXPECT_EQ(later.Check("Velmoish"), Verdict::kCorrect);
  // Ignoring holds only for the checker that was told. A new one flags the word again.
  EXPECT_EQ(later.Check("Qwzxty"), Verdict::kMisspelt);
}

TEST(SpellCheckerTest, WithoutADictionarySaysNone) {
  TempHome home;
  // An empty language and one with no dictionary behave alike: nothing is flagged or suggested,
  // and both ways of accepting a word report B_NO_INIT instead of seeming to succeed.
  for (const char* language : {"", "xx_YY"}) {
    SpellChecker checker(language);
    EXPECT_FALSE(checker.HasDictionary()) << language;
    EXPECT_FALSE(SpellChecker::DictionaryExists(language)) << language;
    // kNoDictionary is kept apart from kMisspelt, so a caller does not mark every word when it
    // merely has nothing to check against.
    EXPECT_EQ(checker.Check("recieve"), Verdict::kNoDictionary) << language;
    EXPECT_TRUE(checker.Suggestions("recieve").empty()) << language;
    EXPECT_EQ(checker.AddToPersonal("recieve"), B_NO_INIT) << language;
    EXPECT_EQ(checker.Ignore("recieve"), B_NO_INIT) << language;
  }
}

// Checkers opened and closed on several threads at once, as two fields of
// one form open theirs, with the UTF-8 dictionary of hunspell-de-de (whose
// table Hunspell shares among its dictionaries): each checks, and none
// leaves memory behind (the sanitizer run sees a leak or a double free).
TEST(SpellCheckerTest, CheckersOpenOnManyThreadsAtOnce) {
  TempHome home;
  if (!SpellChecker::DictionaryExists("de_DE"))
    GTEST_SKIP() << "install hunspell-de-de (scripts/setup-deps.sh)";
  std::vector<std::thread> threads;
  // Atomic because all the threads add to it. They hold it by reference, so they must be joined
  // before it goes out of scope.
  std::atomic<int> correct{0};
  constexpr int kThreads = 8, kRounds = 3;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&correct] {
      for (int round = 0; round < kRounds; round++) {
        // A new checker in each round, destroyed at the round's end, lets one thread open its
        // dictionary while another closes its own.
        SpellChecker checker("de_DE");
        if (checker.Check("Morgen") == Verdict::kCorrect) correct++;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 8 threads of 3 rounds make 24 correct verdicts. One checker that failed to open would leave
  // the count short.
  EXPECT_EQ(correct.load(), kThreads * kRounds);
}

TEST(SpellCheckerTest, LocaleLanguageComesFromTheFirstSetVariable) {
  // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty value counts as not set. What
  // follows the '.' or '@' is cut, so "fr_FR.UTF-8@euro" gives "fr_FR". The last row shows that
  // the first set variable decides even when it names no language: C.UTF-8 in LC_ALL gives an
  // empty result, and the de_DE in LANG is not used.
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
  } cases[] = {
      {"", "", "de_DE.UTF-8", "de_DE"},
      {"", "fr_FR.UTF-8@euro", "de_DE.UTF-8", "fr_FR"},
      {"pl_PL", "fr_FR", "de_DE", "pl_PL"},
      {"", "", "C", ""},
      {"", "", "POSIX", ""},
      {"", "", "", ""},
      {"C.UTF-8", "", "de_DE.UTF-8", ""},
  };
  for (const auto& c : cases) {
    // All three are overwritten for each case, so neither the previous row nor the environment of
    // the test run shows through.
    setenv("LC_ALL", c.all, 1);
    setenv("LC_MESSAGES", c.messages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(SpellChecker::LocaleLanguage(), c.language) << c.all << "|" << c.messages << "|" << c.lang;
  }
}

}  // namespace
