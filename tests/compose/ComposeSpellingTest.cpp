// SPDX-License-Identifier: MIT
// Spell checking of the message text in the running program on the
// offscreen platform, under an English locale with the hunspell-en-us
// dictionary the setup script installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandCodes.h"
#include "common/SettingsKeys.h"
#include "platform/spelling/SpellChecker.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;
using Words = std::vector<std::string>;

constexpr char kSample[] =
    "Hello Ann,\n"
    "I recieve your mesage, thanks.\n"
    "Write to bob@exampel.org or see www.exampel.org/pagge.\n"
    "> On Monday you wrote: wrongg\n"
    "The attachement is below.\n"
    "\n-- \nJan Kowalskii\nexampel.org";

class ComposeSpelling : public VelmoFixture {
 protected:
  ComposeSpelling() { setenv("LC_ALL", "en_US.UTF-8", 1); }

  // Settings that check spelling as `check` says; without the key when unset.
  void Settings(std::optional<bool> check) const {
    BMessage settings(MSG_SETTINGS);
    settings.AddInt32(kEncodingKey.name, kDefaultEncoding);
    if (check) settings.AddBool(kCheckSpellingKey.name, *check);
    WriteSettings(settings);
  }

  static bool Underlines(const Words& words, const char* view = "T_msg") {
    return TD::WaitFor([&] { return TD::UnderlinedWords(view) == words; });
  }

  // Picks `language` in the configuration window and saves.
  static void PickLanguage(const char* language) {
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
    // The window's menu is filled once it shows.
    ASSERT_TRUE(TD::WaitFor([&] {
      const Words offered = TD::MenuLabels("MF_SpellingLanguage", {});
      return std::find(offered.begin(), offered.end(), language) != offered.end();
    }));
    ASSERT_TRUE(TD::PickMenuItem("MF_SpellingLanguage", {language}));
    ASSERT_TRUE(TD::WaitFor([&] { return TD::MarkedItem("MF_SpellingLanguage") == language; }));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    ASSERT_TRUE(TD::Press("CloseConfig"));
  }
};

// A settings file of an older Velmo, without the key, checks as well.
TEST_F(ComposeSpelling, TheUsersOwnWordsAreUnderlinedAndASuggestionReplacesOne) {
  Settings(std::nullopt);
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Paste("T_msg", kSample, true));
    EXPECT_TRUE(Underlines({"recieve", "mesage", "attachement"}))
        << testing::PrintToString(TD::UnderlinedWords("T_msg"));
    ASSERT_TRUE(TD::ChooseFromTextMenu("T_msg", "mesage", "message"));
    EXPECT_TRUE(WaitForText("T_msg",
                            std::string(kSample).replace(std::string(kSample).find("mesage"), 6, "message")));
    EXPECT_TRUE(Underlines({"recieve", "attachement"}));
  });
}

TEST_F(ComposeSpelling, WithTheBoxOffNothingIsUnderlined) {
  Settings(false);
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Paste("T_msg", kSample, true));
    ASSERT_TRUE(WaitForText("T_msg", kSample));
    // Longer than the pause and a check take.
    TD::WaitFor([] { return !TD::UnderlinedWords("T_msg").empty(); }, 1500);
    EXPECT_EQ(TD::UnderlinedWords("T_msg"), Words{});
  });
}

// The box in the configuration window turns the underlines off and on in
// the open form.
TEST_F(ComposeSpelling, TheConfigurationBoxTurnsTheUnderlinesOffAndOn) {
  Settings(std::nullopt);
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Paste("T_msg", kSample, true));
    ASSERT_TRUE(Underlines({"recieve", "mesage", "attachement"}));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("SpellingCheckBox") == 1; }));
    EXPECT_TRUE(TD::WaitFor([] { return TD::Text("SpellingNote") == "Dictionary: en_US"; }));
    ASSERT_TRUE(TD::IsChecked("SpellingCheckBox"));
    ASSERT_TRUE(TD::Press("SpellingCheckBox"));
    ASSERT_TRUE(TD::WaitFor([] { return !TD::IsChecked("SpellingCheckBox"); }));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    EXPECT_TRUE(Underlines({}));
    ASSERT_TRUE(TD::Press("SpellingCheckBox"));
    ASSERT_TRUE(TD::Press("SaveConfig"));
    EXPECT_TRUE(Underlines({"recieve", "mesage", "attachement"}));
    ASSERT_TRUE(TD::Press("CloseConfig"));
  });
}

// The Subject is checked too (not the addresses), and a suggestion
// replaces its word.
TEST_F(ComposeSpelling, TheSubjectIsCheckedAndASuggestionReplacesItsWord) {
  Settings(std::nullopt);
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Type("T_subject", "The agennda for tomorow, see www.exampel.org"));
    ASSERT_TRUE(TD::Type("T_to", "Jon Smiht <jon@exampel.org>"));
    EXPECT_TRUE(Underlines({"agennda", "tomorow"}, "T_subject"))
        << testing::PrintToString(TD::UnderlinedWords("T_subject"));
    ASSERT_TRUE(TD::ChooseFromTextMenu("T_subject", "agennda", "agenda"));
    EXPECT_TRUE(WaitForText("T_subject", "The agenda for tomorow, see www.exampel.org"));
    EXPECT_TRUE(Underlines({"tomorow"}, "T_subject"));
    for (const char* field : {"T_from", "T_to", "T_server", "T_port"})
      EXPECT_EQ(TD::UnderlinedWords(field), Words{}) << field;
  });
}

// The language picked in the configuration window takes over the open
// form at once and is the one of the next start.
TEST_F(ComposeSpelling, TheLanguagePickedIsCheckedAtOnceAndAfterARestart) {
  if (!SpellChecker::DictionaryExists("de_DE"))
    GTEST_SKIP() << "install hunspell-de-de (scripts/setup-deps.sh)";
  Settings(std::nullopt);
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Type("T_subject", "Guten Morgen and goodbye"));
    ASSERT_TRUE(Underlines({"Guten", "Morgen"}, "T_subject"));
    PickLanguage("de_DE");
    EXPECT_TRUE(Underlines({"and", "goodbye"}, "T_subject"))
        << testing::PrintToString(TD::UnderlinedWords("T_subject"));
  });
  End();
  EXPECT_EQ(std::string(StoredSettings().GetString(kSpellingLanguageKey.name, "")), "de_DE");
  Start();
  Run([&] {
    ASSERT_TRUE(TD::Type("T_subject", "Guten Morgen and goodbye"));
    EXPECT_TRUE(Underlines({"and", "goodbye"}, "T_subject"));
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"Preferences", "Configuration"}));
    ASSERT_TRUE(TD::WaitFor([] { return TD::MarkedItem("MF_SpellingLanguage") == "de_DE"; }));
    ASSERT_TRUE(TD::Press("CloseConfig"));
  });
}

}  // namespace
