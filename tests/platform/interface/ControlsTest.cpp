// SPDX-License-Identifier: MIT
// The controls on Qt's offscreen platform, driven through their widgets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/interface/BAlert.h"
#include "platform/interface/BButton.h"
#include "platform/interface/BDragger.h"
#include "platform/interface/BListView.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BScrollView.h"
#include "platform/interface/BSeparatorItem.h"
#include "platform/interface/BStatusBar.h"
#include "platform/interface/BStringItem.h"
#include "platform/interface/BTextControl.h"
#include "platform/interface/BTextView.h"
#include "tests/support/RecordingView.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/StatusBarHistory.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

constexpr uint32 kPressed = four_char_code("prsd");
constexpr uint32 kWork = four_char_code("work");

// A shown window with one recording view, quit at the end of each test.
class Controls : public ::testing::Test {
 protected:
  // The window is made but not shown, so each test can add its controls first and then call Show.
  // The window records into the fixture's inbox and the view into its own, which lets a test tell
  // which of the two a message reached.
  void SetUp() override {
    window = new RecordingWindow(BRect(50, 50, 465, 548), title, &inbox);
    view = new RecordingView(window->Bounds(), "MainView", B_FOLLOW_ALL_SIDES);
    window->AddChild(view);
  }
  void TearDown() override { EXPECT_TRUE(TD::QuitWindow(window)); }

  // Runs `work` on the window's thread (without waiting for it).
  void OnWindowThread(std::function<void()> work) {
    // There is one slot for work: a second call replaces the work of the first, so a test waits
    // for the earlier work to finish before it hands over more. Work that captures locals by
    // reference must also have ended before they go out of scope.
    window->onMessage = [work = std::move(work)](BMessage* message) {
      // Other messages, such as a button's press, can come to the window too; only kWork may start
      // the work.
      if (message->what == kWork) work();
    };
    window->PostMessage(kWork);
  }

  const char* title = "Controls";
  Inbox inbox;
  RecordingWindow* window = nullptr;
  RecordingView* view = nullptr;
};

TEST_F(Controls, APressReachesTheTargetOnTheWindowThread) {
  auto* aimed = new BButton(BRect(3, 3, 100, 26), "B_aimed", "S E N D  &  Q U I T", new BMessage(kPressed));
  auto* plain = new BButton(BRect(3, 30, 100, 53), "B_plain", "Plain", new BMessage(kPressed));
  view->AddChild(aimed);
  view->AddChild(plain);
  // Only this button gets a target; the other is left without one to show where its message goes
  // by default.
  aimed->SetTarget(view);
  window->Show();

  EXPECT_EQ(TD::Text("B_aimed"), "S E N D  &  Q U I T") << "an ampersand is no mnemonic";
  ASSERT_TRUE(TD::Press("B_aimed"));
  ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Has(kPressed); }));
  bool onLoopThread = false;
  view->inbox.Last(kPressed, nullptr, &onLoopThread);
  EXPECT_TRUE(onLoopThread);
  // Has to be checked before the second press, which puts the same message code into the window's
  // inbox.
  EXPECT_FALSE(inbox.Has(kPressed));

  ASSERT_TRUE(TD::Press("B_plain"));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(kPressed); })) << "no target: the window";
}

TEST_F(Controls, MenuItemsSendTheirMessages) {
  auto* bar = new BMenuBar(BRect(0, 0, 415, 19), "M_bar");
  // None of this menu's items gets a target, so what they send is looked for in the window's
  // inbox, while the choices below are aimed at the view.
  auto* file = new BMenu("File");
  file->AddItem(new BMenuItem("About", new BMessage(B_ABOUT_REQUESTED)));
  file->AddSeparatorItem();
  file->AddItem(new BMenuItem("Other", new BMessage(kPressed), 'O', B_COMMAND_KEY));
  bar->AddItem(file);
  view->AddChild(bar);

  auto* choices = new BMenu("Text encoding");
  choices->SetRadioMode(true);
  for (const char* label : {"One", "Two", "Three"})
    choices->AddItem(new BMenuItem(label, new BMessage(kPressed)));
  auto* field = new BMenuField(BRect(10, 40, 200, 60), "MF_choice", "", choices, true);
  field->SetDivider(0);
  view->AddChild(field);
  choices->SetTargetForItems(view);
  window->Show();

  // A separator is read back as "-".
  EXPECT_EQ(TD::MenuLabels("M_bar", {"File"}), (std::vector<std::string>{"About", "-", "Other"}));
  ASSERT_TRUE(TD::PickMenuItem("M_bar", {"File", "About"}));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(B_ABOUT_REQUESTED); }));

  // Nothing is marked yet, so the field shows the menu's own name; after a pick it shows the label
  // of the marked item.
  EXPECT_EQ(TD::Text("MF_choice"), "Text encoding");
  ASSERT_TRUE(TD::PickMenuItem("MF_choice", {"Two"}));
  ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Has(kPressed); }));
  EXPECT_TRUE(TD::WaitFor([] { return TD::Text("MF_choice") == "Two"; })) << "radio mode shows the mark";
  // The menu belongs to the window's thread, so the test's thread holds the window's lock while it
  // reads and changes the items.
  ASSERT_TRUE(TD::LockLooper(window));
  EXPECT_EQ(choices->FindMarked(), choices->ItemAt(1));
  // A menu rebuilt while shown shows the new items.
  delete choices->RemoveItem(int32(0));
  // "One" has gone, so the marked "Two" moves from index 1 to 0 and the new item comes last.
  choices->AddItem(new BMenuItem("Four", nullptr));
  window->Unlock();
  EXPECT_TRUE(TD::WaitFor([] {
    return TD::MenuLabels("MF_choice", {}) == std::vector<std::string>{"Two", "Three", "Four"};
  }));
}

// A menu open on the screen while its items change (the People folder read
// while the user looks at "Reading contacts…") shows the new items at once.
TEST_F(Controls, AMenuOpenOnTheScreenShowsTheItemsThatComeMeanwhile) {
  auto* people = new BMenu("People");
  auto* reading = new BMenuItem("Reading", nullptr);
  reading->SetEnabled(false);
  people->AddItem(reading);
  auto* field = new BMenuField(BRect(10, 40, 200, 60), "MF_people", "", people);
  view->AddChild(field);
  window->Show();
  // The field's text can be read only once its widget is there, so this also makes sure there is
  // something to pop up.
  ASSERT_TRUE(TD::WaitFor([] { return TD::Text("MF_people") == "People"; }));
  ASSERT_TRUE(TD::PopUpMenu("MF_people"));
  ASSERT_TRUE(TD::WaitFor([] { return TD::IsMenuOpen("MF_people"); }));

  ASSERT_TRUE(TD::LockLooper(window));
  // The emptying and the refilling happen under one hold of the lock, so the window's thread
  // cannot come in between and work on an empty menu. The removed item is deleted by the menu.
  people->RemoveItems(0, people->CountItems(), true);
  people->AddItems({new BMenuItem("Ann", nullptr), new BMenuItem("Bob", nullptr)});
  window->Unlock();
  EXPECT_TRUE(TD::WaitFor([] {
    // The menu is never closed and opened again here, so the new labels must have reached the one
    // already on the screen.
    return TD::MenuLabels("MF_people", {}) == std::vector<std::string>{"Ann", "Bob"};
  }));
  EXPECT_TRUE(TD::IsMenuOpen("MF_people")) << "the same menu, still open";
}

TEST_F(Controls, TypedTextIsWhatTextReturnsOnTheWindowThread) {
  auto* from = new BTextControl(BRect(3, 3, 400, 25), "T_from", "From :", "", nullptr);
  from->SetDivider(57);
  from->SetAlignment(B_ALIGN_RIGHT, B_ALIGN_LEFT);
  auto* to = new BTextControl(BRect(60, 25, 400, 47), "T_to", "To :", "", nullptr);
  // A divider at 0 leaves the label no room. The accessible name checked below must still come
  // from it, without the colon.
  to->SetDivider(0);
  view->AddChild(from);
  view->AddChild(to);
  window->Show();

  ASSERT_TRUE(TD::Type("T_from", "me@example.org \xc3\xa9"));
  std::string seen;
  // Set as the last step of the work. The string is a plain one, written on the window's thread,
  // and the test may read it only after it has seen this flag.
  std::atomic<bool> read{false};
  OnWindowThread([&] {
    seen = from->Text();  // waits for the GUI thread, which the test pumps
    to->SetText("you@example.org");
    read = true;
  });
  ASSERT_TRUE(TD::WaitFor([&] { return read.load(); }));
  EXPECT_EQ(seen, "me@example.org \xc3\xa9");
  EXPECT_TRUE(TD::WaitFor([] { return TD::Text("T_to") == "you@example.org"; }));
  EXPECT_EQ(TD::AccessibleName("T_to"), "To") << "a hidden label still names the field";
  BRect frame;
  ASSERT_TRUE(TD::WidgetFrame("T_from", &frame));
  // The widget covers the whole frame given to the control, label included, and not just the edit
  // to the right of the divider.
  EXPECT_EQ(frame, BRect(3, 3, 400, 25));
}

// In a list of addresses each member completes: what is offered matches
// the text after the last comma, and the choice replaces only that.
TEST_F(Controls, ATextControlCompletesTheMemberAfterTheLastComma) {
  auto* to = new BTextControl(BRect(60, 25, 400, 47), "T_to", "To :", "", nullptr);
  // Two entries begin with "an" in different case and one with "b", so the cases can show both the
  // matching without regard to case and the narrowing to one entry.
  to->SetCompletions(std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"ann@example.org", "Anton@example.net", "bob@example.org"}));
  view->AddChild(to);
  window->Show();
  // Qt's line edit takes a completer's choice only once it has had the
  // focus in an active window, as it has when the user types in it.
  ASSERT_TRUE(TD::Type("T_to", ""));
  ASSERT_TRUE(TD::PressKey(title, B_ESCAPE));
  struct Case {
    const char* typed;
    std::vector<std::string> offered;
    const char* chosen;  // the text after the first offer is chosen
  };
  // Besides the choice itself, the cases fix the spacing: a member typed right after its comma
  // gets one space, and three spaces typed before "ANT" become one. The members before the last
  // comma stay as they were typed.
  const Case cases[] = {
      {"bob@example.org, an", {"ann@example.org", "Anton@example.net"}, "bob@example.org, ann@example.org"},
      {"an", {"ann@example.org", "Anton@example.net"}, "ann@example.org"},
      {"x@y.org,B", {"bob@example.org"}, "x@y.org, bob@example.org"},
      {"a@b.org, c@d.org,   ANT", {"Anton@example.net"}, "a@b.org, c@d.org, Anton@example.net"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(TD::Type("T_to", c.typed));
    EXPECT_EQ(TD::Completions("T_to"), c.offered);
    ASSERT_TRUE(TD::ChooseCompletion("T_to", 0));
    EXPECT_TRUE(TD::WaitFor([&] { return TD::Text("T_to") == c.chosen; })) << TD::Text("T_to");
  }
  ASSERT_TRUE(TD::Type("T_to", "bob@example.org, "));
  // Without this rule every entry would be offered as soon as a comma and a space were typed, as
  // an empty text is the start of them all.
  EXPECT_EQ(TD::Completions("T_to"), std::vector<std::string>{}) << "an empty member is offered none";
}

// A looper learns that the user changed a text without reading it: typed
// keys count, the program's own SetText does not.
TEST_F(Controls, UserEditsCountTheKeysTypedAndNotTheTextsSet) {
  auto* to = new BTextControl(BRect(60, 25, 400, 47), "T_to", "To :", "", nullptr);
  auto* text = new BTextView(BRect(3, 93, 396, 435), "T_msg", BRect(0, 0, 393, 342), B_FOLLOW_ALL_SIDES,
                             B_WILL_DRAW | B_NAVIGABLE);
  view->AddChild(to);
  view->AddChild(text);
  window->Show();
  // Each reading is made on the window's thread, as a looper makes it.
  auto edits = [&] {
    // Flag and counts are locals captured by reference, so the wait below must see the work finish
    // before this function returns.
    std::atomic<bool> read{false};
    std::pair<uint64, uint64> counts;
    OnWindowThread([&] {
      counts = {to->UserEdits(), text->UserEdits()};
      read = true;
    });
    EXPECT_TRUE(TD::WaitFor([&] { return read.load(); }));
    return counts;
  };

  OnWindowThread([&] {
    to->SetText("set by the program");
    text->SetText("set as well");
  });
  // Waiting for both texts to show gives the widgets time to take them, so a count wrongly raised
  // by SetText would be there to see. It also makes sure this work is done before edits() puts its
  // own in the same slot.
  ASSERT_TRUE(TD::WaitFor(
      [] { return TD::Text("T_to") == "set by the program" && TD::Text("T_msg") == "set as well"; }));
  EXPECT_EQ(edits(), std::make_pair(uint64(0), uint64(0)));
  // The last argument keeps the text already there. One key is typed here and two in the view
  // below, hence the counts of 1 and 2.
  ASSERT_TRUE(TD::Type("T_to", "x", false));
  ASSERT_TRUE(TD::Type("T_msg", "yz", false));
  EXPECT_EQ(edits(), std::make_pair(uint64(1), uint64(2)));
}

// A text view with a bound takes a paste, drop or key that keeps the text
// within it whole, and refuses one that would pass it whole: the text
// stays as it was and the refusal goes up to the parent view.
TEST_F(Controls, ATextViewRefusesWhatWouldPassItsBound) {
  struct Case {
    const char* name;
    const char* before;
    bool selectAll;     // the paste replaces the whole text
    const char* paste;  // else a key typed: `typed`
    const char* typed;
    const char* after;
    // The size the whole text would have reached, not the size of what was pasted: "abc" and four
    // two-byte characters give 3 + 8 = 11, against a bound of 10.
    int64 refusedBytes;  // 0: taken
  };
  // After SetText the cursor stands at the start, so what is pasted or typed lands before the old
  // text: three two-byte characters and "abc" make 6 + 3 = 9 bytes and fit. A selected text does
  // not count, as it goes: "short" over ten digits leaves 5 bytes, not 15.
  const Case cases[] = {
      {"a paste of the bound exactly", "", false, "0123456789", nullptr, "0123456789", 0},
      {"a byte more", "", false, "0123456789a", nullptr, "", 11},
      {"bytes, not characters", "abc", false, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", nullptr, "abc", 11},
      {"characters within it", "abc", false, "\xc3\xa9\xc3\xa9\xc3\xa9", nullptr,
       "\xc3\xa9\xc3\xa9\xc3\xa9"
       "abc",
       0},
      {"in place of a selection", "0123456789", true, "short", nullptr, "short", 0},
      {"a key at the bound", "0123456789", false, nullptr, "x", "0123456789", 11},
      {"a key within it", "012345678", false, nullptr, "x", "x012345678", 0},
  };
  auto* text = new BTextView(BRect(3, 93, 396, 435), "T_msg", BRect(0, 0, 393, 342), B_FOLLOW_ALL_SIDES,
                             B_WILL_DRAW | B_NAVIGABLE);
  text->SetMaxBytes(10);
  view->AddChild(text);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([&] { return TD::IsShown(title); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnWindowThread([&] { text->SetText(c.before); });
    // The text must have reached the widget before the paste, or the paste would be measured
    // against the text of the case before.
    ASSERT_TRUE(TD::WaitFor([&] { return TD::Text("T_msg") == c.before; }));
    // The view's inbox is never emptied between cases, so each case compares with the count it
    // started from.
    const size_t received = view->inbox.Count();
    ASSERT_TRUE(c.paste ? TD::Paste("T_msg", c.paste, c.selectAll) : TD::Type("T_msg", c.typed, false));
    EXPECT_EQ(TD::Text("T_msg"), c.after);
    BMessage refused;
    if (c.refusedBytes == 0) {
      // The condition is never true: the wait only gives a refusal that should not come the time
      // to arrive before the count is checked.
      TD::WaitFor([] { return false; }, 50);
      EXPECT_EQ(view->inbox.Count(), received) << "nothing refused";
      continue;
    }
    // Exactly one more message: a single paste or key must not be reported twice.
    ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Count() == received + 1; }));
    ASSERT_TRUE(view->inbox.Last(B_TEXT_REFUSED, &refused));
    int64 bytes = 0;
    int32 bound = 0;
    EXPECT_EQ(refused.FindInt64("bytes", 0, &bytes), B_OK);
    EXPECT_EQ(refused.FindInt32("max_bytes", 0, &bound), B_OK);
    EXPECT_EQ(bytes, c.refusedBytes);
    EXPECT_EQ(bound, 10);
  }
  // A paste with a run too long to lay out is refused, whatever the bound;
  // ideographs break anywhere.
  // Each bound set on the window's thread reaches the widget before a paste.
  auto bound = [&](int32 maxBytes) {
    // The flag is a local that the work sets by reference, so the wait has to end before this
    // function returns.
    std::atomic<bool> set{false};
    OnWindowThread([&] {
      text->SetMaxBytes(maxBytes);
      set = true;
    });
    EXPECT_TRUE(TD::WaitFor([&] { return set.load(); }));
    TD::ProcessEvents();
  };
  // Raised so that the byte bound is out of the way: 3,000 ideographs of three bytes each are
  // 9,000 bytes, and what gets refused now is refused for its unbroken run.
  bound(100000);
  std::string ideographs;
  for (int k = 0; k < 3000; k++) ideographs += "\xe6\xbc\xa2";
  // The run here is exactly the longest allowed, with a space on each side to end it; the next
  // text has one character more and no break at all.
  const std::string fits = "a " + std::string(B_MAX_UNBROKEN_RUN, 'x') + " b";
  const std::string unbroken = std::string(B_MAX_UNBROKEN_RUN + 1, 'y');
  for (const std::string& paste : {fits, ideographs, unbroken}) {
    const size_t received = view->inbox.Count();
    ASSERT_TRUE(TD::Paste("T_msg", paste, true));
    // Only the last of the three texts may be refused; the other two must arrive whole and send
    // nothing for the test to wait for.
    const bool refused = paste == unbroken;
    EXPECT_EQ(TD::Text("T_msg") == paste, !refused) << paste.substr(0, 20);
    if (!refused) continue;
    ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Count() == received + 1; }));
    BMessage report;
    int64 run = 0;
    ASSERT_TRUE(view->inbox.Last(B_TEXT_REFUSED, &report));
    // This refusal carries the length of the run that was too long, under a name of its own, where
    // the refusals above gave the bytes and the bound.
    EXPECT_EQ(report.FindInt64("unbroken", 0, &run), B_OK);
    EXPECT_EQ(run, B_MAX_UNBROKEN_RUN + 1);
  }
  // Back to the small bound, which the cuts below are worked out for.
  bound(10);

  // The program's own text is cut at the bound, at a character's end.
  std::string seen;
  std::atomic<bool> read{false};
  OnWindowThread([&] {
    // Ten digits fill the bound, so the two-byte character after them is dropped whole. In the
    // second text nine digits leave one byte free; a cut at byte 10 would split the character, so
    // only the nine digits remain.
    text->SetText("0123456789\xc3\xa9");
    // Copied into a string at once, because the next SetText changes the control's text.
    const std::string whole = text->Text();
    text->SetText("012345678\xc3\xa9");
    seen = whole + "|" + text->Text();
    read = true;
  });
  ASSERT_TRUE(TD::WaitFor([&] { return read.load(); }));
  EXPECT_EQ(seen, "0123456789|012345678");
}

TEST_F(Controls, TextControlsKeepLongTextsWhole) {
  // Longer than the 32,767 characters a line edit keeps by default, given
  // when the control is made and set later.
  std::string first;
  // Three characters and four bytes a round: 60,000 characters in 80,000 bytes, so a limit counted
  // either way would show. The later text has 70,003 characters, and its "end" shows that the tail
  // was kept.
  for (int k = 0; k < 20000; k++) first += "ab\xc3\xa9";
  const std::string later = std::string(70000, 'x') + "end";
  auto* field = new BTextControl(BRect(3, 3, 400, 25), "T_long", "To :", first.c_str(), nullptr);
  view->AddChild(field);
  window->Show();
  std::string seenFirst, seenLater;
  std::atomic<bool> read{false};
  OnWindowThread([&] {
    // The text given at construction has to be read before SetText replaces it.
    seenFirst = field->Text();
    field->SetText(later.c_str());
    seenLater = field->Text();
    read = true;
  });
  ASSERT_TRUE(TD::WaitFor([&] { return read.load(); }));
  EXPECT_EQ(seenFirst, first);
  EXPECT_EQ(seenLater, later);
}

// Completions given again (a list that follows a folder) replace the ones
// before; none at all takes them away.
TEST_F(Controls, CompletionsGivenAgainReplaceTheOnesBefore) {
  auto* field = new BTextControl(BRect(3, 3, 400, 25), "T_to", "To :", "", nullptr);
  view->AddChild(field);
  window->Show();
  using Entries = std::vector<std::string>;
  // Each list differs from the one before in what "a" brings up, so an entry left over from an
  // earlier list would appear among the offers. The null pointer at the end stands for no
  // completions at all.
  const std::shared_ptr<const Entries> lists[] = {
      std::make_shared<Entries>(Entries{"ann@example.org", "bob@example.org"}),
      std::make_shared<Entries>(Entries{"anna@example.org"}),
      std::make_shared<Entries>(Entries{"amy@example.org", "ann@example.org"}),
      nullptr,
  };
  const Entries offered[] = {
      {"ann@example.org"}, {"anna@example.org"}, {"amy@example.org", "ann@example.org"}, {}};
  for (size_t i = 0; i < std::size(lists); i++) {
    SCOPED_TRACE(i);
    // Made anew for each list, so the wait cannot be satisfied by the flag of the list before.
    std::atomic<bool> set{false};
    OnWindowThread([&] {
      field->SetCompletions(lists[i]);
      set = true;
    });
    ASSERT_TRUE(TD::WaitFor([&] { return set.load(); }));
    // On the screen once the display has taken them: all of them, for a
    // completer that has seen no typing yet.
    const Entries all = lists[i] ? *lists[i] : Entries();
    ASSERT_TRUE(TD::WaitFor([&] { return TD::Completions("T_to") == all; }));
    ASSERT_TRUE(TD::Type("T_to", "a"));
    EXPECT_TRUE(TD::WaitFor([&] { return TD::Completions("T_to") == offered[i]; }));
  }
}

TEST_F(Controls, StatusBarShowsTextsValueAndColour) {
  auto* bar = new BStatusBar(BRect(3, 400, 412, 431), "SB_status_sent", "Sending indicator", nullptr);
  view->AddChild(bar);
  window->Show();
  StatusBarReading reading;
  ASSERT_TRUE(TD::WaitFor([&] { return TD::ReadStatusBar("SB_status_sent", &reading); }));
  EXPECT_EQ(reading.label, "Sending indicator");
  // The maximum the bar starts with, as the test sets none; the values below are measured against
  // it.
  EXPECT_EQ(reading.max, 100);

  OnWindowThread([bar] {
    bar->SetBarColor(make_color(50, 255, 150, 0));
    bar->Reset("Sending message", "");
    // Update adds to the value instead of setting it, so after the Reset two steps of 12.5 give
    // the 25 expected below. The last text given is the one that stays.
    bar->Update(12.5, "", "Resolving host");
    bar->Update(12.5, "", "Connecting host");
  });
  // The trailing text of the last Update is waited for, so the label, value and colour set before
  // it are in place when they are checked.
  ASSERT_TRUE(TD::WaitFor([&] {
    return TD::ReadStatusBar("SB_status_sent", &reading) && reading.trailingText == "Connecting host";
  }));
  EXPECT_EQ(reading.label, "Sending message");
  EXPECT_EQ(reading.text, "");
  EXPECT_EQ(reading.trailingLabel, "");
  EXPECT_EQ(reading.value, 25);
  EXPECT_EQ(reading.color, make_color(50, 255, 150));

  // The bar stands at 25, and 500 more would make 525.
  OnWindowThread([bar] { bar->Update(500, "", "full"); });
  ASSERT_TRUE(TD::WaitFor(
      [&] { return TD::ReadStatusBar("SB_status_sent", &reading) && reading.trailingText == "full"; }));
  EXPECT_EQ(reading.value, 100) << "the value stops at the maximum";
}

// A burst of states from the window's thread: each is shown in its turn
// (a reader of the bar meets every one, in order), and a change of
// another control made after the burst never shows before its end.
TEST_F(Controls, AStatusBarShowsEveryStateOfABurstBeforeWhatCameAfterIt) {
  auto* bar = new BStatusBar(BRect(3, 400, 412, 431), "SB_status_sent", "Sending message", nullptr);
  auto* after = new BTextControl(BRect(3, 3, 200, 25), "T_after", "", "", nullptr);
  view->AddChild(bar);
  view->AddChild(after);
  window->Show();
  StatusBarReading reading;
  ASSERT_TRUE(TD::WaitFor([&] { return TD::ReadStatusBar("SB_status_sent", &reading); }));
  // Made once the bar's widget can be read and before the burst is posted, so no state of the
  // burst comes too early to be recorded.
  StatusBarHistory history("SB_status_sent");
  const std::vector<std::string> steps = {
      "Resolving host", "Connecting host", "HELO", "MAIL FROM", "RCPT TO", "DATA", "QUIT"};
  OnWindowThread([&] {
    // Seven steps of 12.5 add up to 87.5, below the maximum of 100, so each update changes the
    // value as well as the text.
    for (const std::string& step : steps) bar->Update(12.5, "", step.c_str());
    // Done in the same piece of work, right after the last step: once this text shows, the bar
    // must already be at "QUIT". That is why the test then reads the bar without waiting.
    after->SetText("after the burst");
  });
  ASSERT_TRUE(TD::WaitFor([] { return TD::Text("T_after") == "after the burst"; }));
  ASSERT_TRUE(TD::ReadStatusBar("SB_status_sent", &reading));
  EXPECT_EQ(reading.trailingText, "QUIT") << "the text set after the burst showed before its end";
  std::vector<std::string> seen;
  // States without a trailing text, such as the one before the first step, are left out, so the
  // list holds only the steps.
  for (const StatusBarReading& state : history.States())
    if (!state.trailingText.empty()) seen.push_back(state.trailingText);
  // Compares the whole list, so a step skipped, repeated or shown out of turn fails the test.
  EXPECT_EQ(seen, steps);
}

TEST_F(Controls, ABlockedWindowThreadLeavesTheDisplayLive) {
  auto* bar = new BStatusBar(BRect(3, 400, 412, 431), "SB_busy", "Busy", nullptr);
  view->AddChild(bar);
  window->Show();
  std::atomic<bool> done{false};
  OnWindowThread([bar, &done] {
    // Five steps of 20 with a pause of 150 ms after each: the bar stands between 20 and 80 for
    // about 600 ms and reaches 100 only at the last step, while the thread is still asleep.
    for (int step = 0; step < 5; step++) {
      bar->Update(20, "", "step");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    done = true;
  });
  StatusBarReading reading;
  EXPECT_TRUE(TD::WaitFor([&] {
    // A value short of 100 with the work not yet done can only be seen during the burst; a display
    // that waited for the thread would go straight to the end and fail here.
    return TD::ReadStatusBar("SB_busy", &reading) && reading.value >= 20 && reading.value < 100 && !done;
  })) << "the bar moves while the window's thread is still busy";
  // Waits for the work to end, because it still writes to a flag that lives in this test.
  EXPECT_TRUE(TD::WaitFor([&] { return done.load(); }));
}

TEST_F(Controls, AlertsWaitForTheirAnswer) {
  struct Case {
    alert_type type;
    std::vector<const char*> buttons;
    bool byReturn;
    int32 press;  // when not by Return
    int32 answer;
  };
  // The answer is the index of the button pressed, from the left. Return presses the last button,
  // the default one, so with three buttons it answers 2; the press of -1 in that case is not used.
  const Case cases[] = {
      {B_STOP_ALERT, {"OK"}, false, 0, 0},
      {B_INFO_ALERT, {"Cancel", "Maybe", "Go <on>"}, false, 1, 1},
      {B_INFO_ALERT, {"Cancel", "Maybe", "Go <on>"}, true, -1, 2},
  };
  window->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // No button has this index, so as long as it stands Go has not returned.
    std::atomic<int32> answer{-5};
    OnWindowThread([&] {
      // An alert takes up to three buttons, and null stands for one that is not wanted.
      const char* b1 = c.buttons.size() > 1 ? c.buttons[1] : nullptr;
      const char* b2 = c.buttons.size() > 2 ? c.buttons[2] : nullptr;
      // Go holds the window's thread until a button is pressed. The test's own thread stays free,
      // and so can find the alert, read it and answer it.
      answer = (new BAlert("Server error !", "Server error !\n\n550 <no@such>", c.buttons[0], b1, b2,
                           B_WIDTH_AS_USUAL, c.type))
                   ->Go();
    });
    AlertReading alert;
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
    EXPECT_EQ(alert.title, "Server error !");
    EXPECT_EQ(alert.text, "Server error !\n\n550 <no@such>") << "plain text, not markup";
    EXPECT_EQ(alert.type, c.type);
    EXPECT_EQ(alert.buttons, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
    EXPECT_EQ(alert.defaultButton, int32(c.buttons.size()) - 1);
    EXPECT_EQ(answer, -5) << "Go waits for the press";
    ASSERT_TRUE(c.byReturn ? TD::AnswerAlertWithReturn() : TD::AnswerAlert(c.press));
    EXPECT_TRUE(TD::WaitFor([&] { return answer == c.answer; }));
    // The alert must have left the screen before the next case, or FindAlert could find this one
    // again.
    EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
  }
}

TEST_F(Controls, AnAlertIsNeverTallerThanTheScreen) {
  // A text too tall for the screen is cut to a screenful and an ellipsis,
  // so the buttons stay in reach; one that fits is shown whole.
  std::string lines = "Server error !\n\n";
  // Too tall in two ways: this text by its many line breaks, the next by wrapping alone, as its
  // 100,000 characters hold no line break. A limit that only counted line breaks would miss the
  // second.
  for (int k = 0; k < 5000; k++) lines += "554-line " + std::to_string(k) + "\n";
  std::string words;
  for (int k = 0; k < 20000; k++) words += "word ";
  struct Case {
    const char* what;
    std::string text;
    bool cut;
  };
  const Case cases[] = {
      {"5,000 lines", lines, true},
      {"one long wrapped line", words, true},
      {"a short reply", "Server error !\n\n550 <no@such>", false},
  };
  window->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> answered{false};
    OnWindowThread([&] {
      (new BAlert("Server error !", c.text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT))
          ->Go();
      answered = true;
    });
    AlertReading alert;
    // The window's thread is held inside Go, so the frame and the text are read while the alert is
    // still up.
    ASSERT_TRUE(TD::WaitFor([&] { return TD::FindAlert(&alert); }));
    EXPECT_LE(alert.frame.Height(), alert.screen.Height());
    EXPECT_GE(alert.frame.top, alert.screen.top);
    EXPECT_LE(alert.frame.bottom, alert.screen.bottom);
    if (c.cut) {
      const std::string ellipsis = "\xe2\x80\xa6";
      // Stops the test here if the text is too short, since the subtraction below would wrap
      // around to a huge position.
      ASSERT_GT(alert.text.size(), ellipsis.size());
      EXPECT_EQ(alert.text.substr(alert.text.size() - ellipsis.size()), ellipsis);
      std::string shown = alert.text.substr(0, alert.text.size() - ellipsis.size());
      // Without the ellipsis the shown text must be an exact beginning of the text given, so
      // nothing is dropped or changed before the cut.
      EXPECT_EQ(c.text.compare(0, shown.size(), shown), 0) << "the start of the text, as it was";
      // An almost empty text would pass the checks above as well, so this asks for a useful amount
      // of it.
      EXPECT_GT(shown.size(), 100u) << "a screenful, not a line";
    } else {
      EXPECT_EQ(alert.text, c.text);
    }
    ASSERT_TRUE(TD::AnswerAlert(0));
    EXPECT_TRUE(TD::WaitFor([&] { return answered.load(); }));
    EXPECT_TRUE(TD::WaitFor([&] { return !TD::FindAlert(&alert); }));
  }
}

TEST_F(Controls, ScrollViewWrapsItsTextViewAndTheTextRewraps) {
  // The frame is given in the parent's coordinates; wrapping the view in a scroll view moves it
  // into that view's own, which the two checks below work out.
  auto* text = new BTextView(BRect(3, 93, 396, 435), "T_msg", BRect(0, 0, 393, 342), B_FOLLOW_ALL_SIDES,
                             B_WILL_DRAW | B_NAVIGABLE);
  auto* scroll =
      new BScrollView("SV_Message", text, B_FOLLOW_ALL_SIDES, B_FRAME_EVENTS, false, true, B_FANCY_BORDER);
  // A border of 2 on every side takes 3, 93 to 1, 91 and the bottom from 435 to 437. On the right
  // come the border and 14 for the vertical bar: 396 + 2 + 14 = 412.
  EXPECT_EQ(scroll->Frame(), BRect(1, 91, 412, 437));
  // Inside the scroll view the text starts just past the border, at 2, 2, and keeps its size: 393
  // wide and 342 high, as before.
  EXPECT_EQ(text->Frame(), BRect(2, 2, 395, 344));
  view->AddChild(scroll);
  view->AddChild(new BDragger(BRect(0, 0, 7, 7), view));
  window->Show();

  BRect frame;
  ASSERT_TRUE(TD::WaitFor([&] { return TD::WidgetFrame("T_msg", &frame); }));
  // The right edge is the view's 395 and the bar's 14 together, 409.
  EXPECT_EQ(frame, BRect(2, 2, 409, 344)) << "the text view's widget also covers the scroll bar";
  // Both edges of a rectangle belong to it, so a text rectangle from 0 to 393 wraps at 394 pixels;
  // for the same reason the one from 0 to 199 set below gives 200.
  EXPECT_EQ(TD::WrapWidth("T_msg"), 394);
  ASSERT_TRUE(TD::Type("T_msg", "line one\nline two"));
  std::string seen;
  std::atomic<bool> read{false};
  OnWindowThread([&] {
    seen = text->Text();
    // Changed while text is already in the view, so the widget has to take a new wrap width and
    // not only the one it was made with.
    text->SetTextRect(BRect(0, 0, 199, 342));
    read = true;
  });
  ASSERT_TRUE(TD::WaitFor([&] { return read.load(); }));
  EXPECT_EQ(seen, "line one\nline two");
  EXPECT_TRUE(TD::WaitFor([] { return TD::WrapWidth("T_msg") == 200; }));
  // Of everything added to the window only the text view is reached with Tab; the scroll view and
  // the dragger are passed over.
  EXPECT_EQ(TD::TabOrder(title), (std::vector<std::string>{"T_msg"}));
}
}  // namespace

namespace {

constexpr uint32 kDeleted = four_char_code("dele");

// Delete on a selected row and a row's button send the deletion message
// with the row; Delete with nothing selected, and a list without that
// message, send nothing.
TEST_F(Controls, AListsDeleteKeyAndRowButtonsNameTheirRow) {
  auto* list = new BListView(BRect(3, 3, 300, 120), "L_rows");
  for (const char* text : {"first", "second", "third"}) list->AddItem(new BStringItem(text));
  list->SetDeletionMessage(new BMessage(kDeleted));
  list->SetRowButton("Remove");
  list->SetTarget(view);
  view->AddChild(list);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return TD::ListRows("L_rows").size() == 3; }));

  // No row is selected yet, so neither this key nor the Delete after it may send a thing to the
  // view. The count of 1 below proves it once the button's message has come, since that was sent
  // last.
  ASSERT_TRUE(TD::PressEnter("L_rows"));
  ASSERT_TRUE(TD::PressKey(title, B_DELETE));
  std::string spoken;
  ASSERT_TRUE(TD::PressRowButton("L_rows", 2, &spoken));
  // The button's spoken name joins its label and the text of its row, which tells apart buttons
  // that all read "Remove".
  EXPECT_EQ(spoken, "Remove third");
  ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Has(kDeleted); }));
  BMessage deleted;
  view->inbox.Last(kDeleted, &deleted);
  // Rows count from 0, so 2 is the "third" named by the button.
  EXPECT_EQ(deleted.FindInt32("index"), 2);
  EXPECT_EQ(view->inbox.Count(), 1u) << "Delete without a selected row sends nothing";

  ASSERT_TRUE(TD::ClickRow("L_rows", 1));
  ASSERT_TRUE(TD::PressKey(title, B_DELETE));
  // The same message code is in the inbox already, so the test waits for a second message and not
  // just for one of that kind.
  ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Count() == 2; }));
  view->inbox.Last(kDeleted, &deleted);
  EXPECT_EQ(deleted.FindInt32("index"), 1);
  EXPECT_EQ(TD::ListRows("L_rows"), (std::vector<std::string>{"first", "second", "third"}))
      << "the list's owner removes the row";
}

// A drop of local files on a text box reaches its view as B_SIMPLE_DATA,
// as on a plain view, and leaves the text alone; a drop of text is typed.
TEST_F(Controls, TextBoxesHandFileDropsToTheirView) {
  auto* field = new BTextControl(BRect(3, 3, 300, 25), "T_field", "Field :", "", nullptr);
  auto* text =
      new BTextView(BRect(3, 30, 300, 200), "T_text", BRect(0, 0, 297, 170), B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
  view->AddChild(field);
  view->AddChild(text);
  window->Show();
  // One local file and one web address: the view must get the whole list as it was dropped, line
  // ends included, and not only the local part.
  const std::string files = "file:///tmp/a.txt\r\nhttp://example.org/b\r\n";
  for (const char* name : {"T_field", "T_text"}) {
    SCOPED_TRACE(name);
    // Both boxes report to the same view, so each pass counts from what the view had received
    // before it.
    const size_t before = view->inbox.Count();
    // Right of the field's label, on its edit.
    EXPECT_TRUE(TD::Drop(name, BPoint(250, 10), "text/uri-list", files));
    ASSERT_TRUE(TD::WaitFor([&] { return view->inbox.Count() == before + 1; }));
    BMessage drop;
    ASSERT_TRUE(view->inbox.Last(B_SIMPLE_DATA, &drop));
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(drop.FindData("text/uri-list", B_MIME_TYPE, 0, &data, &size), B_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size_t(size)), files);
    // Checked before the second drop, which does put text into the box.
    EXPECT_EQ(TD::Text(name), "");
    EXPECT_TRUE(TD::Drop(name, BPoint(250, 10), "text/plain", "typed"));
    EXPECT_TRUE(TD::WaitFor([&] { return TD::Text(name).find("typed") != std::string::npos; }))
        << TD::Text(name);
    // Still the one message of the file drop.
    EXPECT_EQ(view->inbox.Count(), before + 1) << "the text's drop stayed in the box";
  }
}

}  // namespace
