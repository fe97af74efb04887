// SPDX-License-Identifier: MIT
// Spell checking in a text view on Qt's offscreen platform, with the
// hunspell-en-us dictionary the setup script installs and Enchant's
// personal word list in a temporary home.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "tests/support/RecordingView.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;
using Words = std::vector<std::string>;

// Marks the message that makes the window run the work handed to OnWindowThread.
constexpr uint32 kWork = four_char_code("work");

// Just four words here should be underlined: recieve, mesage, attachement and teh. The other
// misspellings sit in an address, a URL, a quoted line or below the "-- " line, whose trailing
// space is part of the signature mark and must stay.
const char* const kSample =
    "Dear Ann,\n"
    "I recieve your mesage and the attachement.\n"
    "Mail bob@exampel.org or see https://exampel.org/pagge.\n"
    "> quoted lines are not mine: wrongg\n"
    "Thanks for teh help.\n"
    "-- \n"
    "Annn Smithh, Velmoo Ltd\n";

// GoogleTest builds a new fixture for each test, so each gets its own temporary home and a word
// added to the dictionary in one test is not known in the next.
class Spelling : public ::testing::Test {
 protected:
  // The window is not shown yet: tests add their text first, then call Show.
  void SetUp() override {
    window = new RecordingWindow(BRect(50, 50, 650, 548), "Spelling", &inbox);
    view = new RecordingView(window->Bounds(), "MainView", B_FOLLOW_ALL_SIDES);
    window->AddChild(view);
  }
  void TearDown() override { EXPECT_TRUE(TD::QuitWindow(window)); }

  // A text view named `name` holding `text`, checked in `language`.
  BTextView* AddText(const char* name, const char* text, const char* language, float top = 3) {
    // `top` sets where the view starts, so that a test can place several below one another.
    auto* textView = new BTextView(BRect(3, top, 596, top + 200), name, BRect(0, 0, 593, 200), B_FOLLOW_NONE,
                                   B_WILL_DRAW | B_NAVIGABLE);
    // Text and language are both set before the view joins the window, so the first check has to
    // pick up text that was already there.
    textView->SetText(text);
    textView->SetSpellChecking(language);
    view->AddChild(textView);
    return textView;
  }

  // A text control named `name` holding `text`, checked in `language`.
  BTextControl* AddField(const char* name, const char* text, const char* language, float top) {
    auto* field = new BTextControl(BRect(3, top, 596, top + 22), name, "Subject :", text, nullptr);
    field->SetDivider(57);
    field->SetSpellChecking(language);
    view->AddChild(field);
    return field;
  }

  // Runs `work` on the window's thread (without waiting for it).
  void OnWindowThread(std::function<void()> work) {
    // The work is stored before the message is posted, so the window finds it when the message
    // arrives. A later call replaces it, so wait for the effect of one call before making the
    // next.
    window->onMessage = [work = std::move(work)](BMessage* message) {
      if (message->what == kWork) work();
    };
    window->PostMessage(kWork);
  }

  // Passes once the list matches exactly, in order and number, and fails when the wait runs out.
  // An empty list also matches before any check has run, so tests first wait for an underline and
  // then for it to go.
  static bool Underlines(const char* name, const Words& words) {
    return TD::WaitFor([&] { return TD::UnderlinedWords(name) == words; });
  }

  TempHome home;
  Inbox inbox;
  RecordingWindow* window = nullptr;
  RecordingView* view = nullptr;
};

// What the user wrote is checked; addresses, URLs, quoted lines and the
// signature are not.
TEST_F(Spelling, UnderlinesTheMisspeltWordsTheUserWrote) {
  AddText("T_msg", kSample, "en_US");
  window->Show();
  EXPECT_TRUE(Underlines("T_msg", {"recieve", "mesage", "attachement", "teh"}))
      << testing::PrintToString(TD::UnderlinedWords("T_msg"));
}

TEST_F(Spelling, TypingIsCheckedAfterAPause) {
  AddText("T_msg", "", "en_US");
  window->Show();
  // Typing needs a window that is already on the screen.
  ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Spelling"); }));
  ASSERT_TRUE(TD::Type("T_msg", "A wrng word and a right one"));
  EXPECT_TRUE(Underlines("T_msg", {"wrng"}));
  ASSERT_TRUE(TD::Type("T_msg", "All right now"));
  // "wrng" was underlined a moment ago, so an empty list shows that the old mark went away with
  // the old text.
  EXPECT_TRUE(Underlines("T_msg", {}));
}

TEST_F(Spelling, TheMenuOffersCorrectionsAndASuggestionReplacesTheWord) {
  AddText("T_msg", "I recieve mail.", "en_US");
  window->Show();
  ASSERT_TRUE(Underlines("T_msg", {"recieve"}));
  const Words labels = TD::TextMenuLabels("T_msg", "recieve");
  // "-" stands for the menu's separator; the spelling entries come before it and the standard menu
  // after.
  const auto separator = std::find(labels.begin(), labels.end(), "-");
  ASSERT_NE(separator, labels.end());
  const Words offered(labels.begin(), separator);
  // One suggestion and the two fixed entries make three. Stopping here also keeps `offered.size()
  // - 2` and `offered.end() - 2` below within range.
  ASSERT_GE(offered.size(), 3u);
  EXPECT_LE(offered.size() - 2, 8u) << "at most eight suggestions";
  EXPECT_NE(std::find(offered.begin(), offered.end(), "receive"), offered.end());
  EXPECT_EQ((Words(offered.end() - 2, offered.end())), (Words{"Add to dictionary", "Ignore"}));

  ASSERT_TRUE(TD::ChooseFromTextMenu("T_msg", "recieve", "receive"));
  EXPECT_TRUE(TD::WaitFor([] { return TD::Text("T_msg") == "I receive mail."; }));
  EXPECT_TRUE(Underlines("T_msg", {}));
  EXPECT_EQ(TD::TextMenuLabels("T_msg", "receive").front(), "Undo\tCtrl+Z")
      << "a correct word gets the standard menu";
}

TEST_F(Spelling, AnAddedWordStaysCorrectInANewViewAnIgnoredOneDoesNot) {
  AddText("T_msg", "Velmoish and Qwzxty", "en_US");
  window->Show();
  ASSERT_TRUE(Underlines("T_msg", {"Velmoish", "Qwzxty"}));
  // Both choices remove the underline in this view, so only a second view can show that one was
  // stored and the other was not.
  ASSERT_TRUE(TD::ChooseFromTextMenu("T_msg", "Velmoish", "Add to dictionary"));
  EXPECT_TRUE(Underlines("T_msg", {"Qwzxty"}));
  ASSERT_TRUE(TD::ChooseFromTextMenu("T_msg", "Qwzxty", "Ignore"));
  EXPECT_TRUE(Underlines("T_msg", {}));

  // The window is already running, so the new view is added on its own thread. It holds the same
  // two words: Velmoish passes because it was added, Qwzxty is marked again because ignoring it
  // ended with the first view's session.
  OnWindowThread([this] { AddText("T_later", "Velmoish and Qwzxty", "en_US", 250); });
  EXPECT_TRUE(Underlines("T_later", {"Qwzxty"})) << "a new dictionary reads the personal word list";
}

// Beside a checked view, so that the check has surely had its time.
TEST_F(Spelling, NothingIsUnderlinedWithoutALanguageOrItsDictionary) {
  AddText("T_checked", "teh", "en_US");
  AddText("T_off", "teh", nullptr, 210);
  // A language code with no dictionary behind it; the view must take it and simply mark nothing.
  AddText("T_none", "teh", "xx_YY", 420);
  window->Show();
  ASSERT_TRUE(Underlines("T_checked", {"teh"}));
  // Read once without waiting, since the underline in T_checked has already shown that a check had
  // time to run.
  EXPECT_EQ(TD::UnderlinedWords("T_off"), Words{});
  EXPECT_EQ(TD::UnderlinedWords("T_none"), Words{});
  // Switching the language off must also remove underlines already drawn, not just stop later
  // checks.
  OnWindowThread([this] { static_cast<BTextView*>(view->FindView("T_checked"))->SetSpellChecking(nullptr); });
  EXPECT_TRUE(Underlines("T_checked", {}));
}

// A one-line field draws the same underline (read from its pixels), and
// its menu offers the same corrections; addresses and URLs are left alone.
TEST_F(Spelling, AFieldUnderlinesItsMisspeltWordsAndOffersCorrections) {
  AddField("T_subject", "I recieve mail from bob@exampel.org, see www.exampel.org/pagge", "en_US", 3);
  // The same misspelling without a language, to show that a field is not checked unless asked.
  AddField("T_plain", "I recieve", nullptr, 40);
  window->Show();
  ASSERT_TRUE(Underlines("T_subject", {"recieve"}))
      << testing::PrintToString(TD::UnderlinedWords("T_subject"));
  EXPECT_EQ(TD::UnderlinedWords("T_plain"), Words{});

  const Words labels = TD::TextMenuLabels("T_subject", "recieve");
  const auto separator = std::find(labels.begin(), labels.end(), "-");
  ASSERT_NE(separator, labels.end()) << testing::PrintToString(labels);
  const Words offered(labels.begin(), separator);
  ASSERT_GE(offered.size(), 3u);
  EXPECT_LE(offered.size() - 2, 8u) << "at most eight suggestions";
  EXPECT_NE(std::find(offered.begin(), offered.end(), "receive"), offered.end());
  EXPECT_EQ((Words(offered.end() - 2, offered.end())), (Words{"Add to dictionary", "Ignore"}));
  EXPECT_EQ(TD::TextMenuLabels("T_subject", "mail").front(), "Undo\tCtrl+Z")
      << "a correct word gets the standard menu";

  ASSERT_TRUE(TD::ChooseFromTextMenu("T_subject", "recieve", "receive"));
  // Compares the whole text, so a replacement that touched the address or URL after the word would
  // fail.
  EXPECT_TRUE(TD::WaitFor([] {
    return TD::Text("T_subject") == "I receive mail from bob@exampel.org, see www.exampel.org/pagge";
  }));
  EXPECT_TRUE(Underlines("T_subject", {}));

  ASSERT_TRUE(TD::Type("T_subject", "Our wrng plan and Qwzxty"));
  EXPECT_TRUE(Underlines("T_subject", {"wrng", "Qwzxty"}));
  ASSERT_TRUE(TD::ChooseFromTextMenu("T_subject", "Qwzxty", "Ignore"));
  // Ignoring one word must leave the other marked. That remaining underline also gives the last
  // step something to remove when checking is switched off.
  EXPECT_TRUE(Underlines("T_subject", {"wrng"}));
  OnWindowThread(
      [this] { static_cast<BTextControl*>(view->FindView("T_subject"))->SetSpellChecking(nullptr); });
  EXPECT_TRUE(Underlines("T_subject", {}));
}

}  // namespace
