// SPDX-License-Identifier: MIT
// The controls fitted to the desktop they run on, on Qt's offscreen
// platform: the text a field shows, the frames under a larger desktop
// font, the colours under a dark palette, the menu bar's keys, the default
// button and the focus of a window that opens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/interface/BButton.h"
#include "platform/interface/BMenuBar.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/BStatusBar.h"
#include "platform/interface/BStringView.h"
#include "platform/interface/BTextControl.h"
#include "tests/support/Contrast.h"
#include "tests/support/RecordingView.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TestDriver.h"

namespace {
using TD = TestDriver;

// The two message codes keep the right action apart from the wrong one in the inbox: items and
// buttons a step should not trigger send a different code from the expected one.
constexpr uint32 kPressed = four_char_code("prsd");
constexpr uint32 kOther = four_char_code("othr");

// A window with one view coloured as the compose view is, made when a
// test has set the desktop it wants; quit at the end.
class DesktopFit : public ::testing::Test {
 protected:
  // The window is null if a test stops before MakeWindow. It quits before the desktop is put back,
  // and before the fixture destroys the inbox it writes to. Restoring the desktop keeps one test's
  // font or palette out of the next.
  void TearDown() override {
    if (window) {
      EXPECT_TRUE(TD::QuitWindow(window));
    }
    TD::UseDesktop(TD::Desktop::kAsStarted);
  }

  // Leaves the window hidden, so a test can add its controls first and then call Show. A test that
  // wants another desktop from the start calls UseDesktop before this.
  void MakeWindow(BRect frame = BRect(50, 50, 465, 300)) {
    window = new RecordingWindow(frame, title, &inbox);
    view = new RecordingView(window->Bounds(), "MainView", B_FOLLOW_ALL_SIDES);
    // A fixed light grey that does not come from the palette, so label text that merely followed a
    // dark palette would lose its contrast here.
    view->SetViewColor(230, 230, 230);
    window->AddChild(view);
  }

  // The divider is the width kept for the label; 0 goes with an empty label and leaves the whole
  // frame to the text. The returned field lets a test go on setting it up.
  BTextControl* AddField(BRect frame, const char* name, const char* label, float divider) {
    auto* field = new BTextControl(frame, name, label, "", nullptr);
    field->SetDivider(divider);
    field->SetFontSize(12);
    view->AddChild(field);
    return field;
  }

  const char* title = "Desktop";
  Inbox inbox;
  RecordingWindow* window = nullptr;
  RecordingView* view = nullptr;
};

TEST_F(DesktopFit, FieldsShowFiveDigitsWhole) {
  struct Case {
    const char* name;
    BRect frame;
    float divider;
  };
  // The compose window's Port field and the configuration window's.
  const Case cases[] = {
      {"T_port", BRect(10, 10, 85, 32), 37},
      {"SPort", BRect(10, 40, 52, 55), 0},
  };
  MakeWindow();
  for (const Case& c : cases) AddField(c.frame, c.name, c.divider > 0 ? "Port :" : "", c.divider);
  // A third field that takes the focus away from the one just typed in.
  AddField(BRect(10, 60, 200, 82), "T_next", "", 0);
  window->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Typed as the user types it (the edit keeps the cursor in view),
    // then left for the next field.
    ASSERT_TRUE(TD::Type(c.name, "38025"));
    ASSERT_TRUE(TD::Type("T_next", ""));
    ASSERT_TRUE(TD::WaitFor([&] { return TD::Text(c.name) == "38025"; }));
    // The start values fail the checks below, so a measurement that was never filled in cannot
    // pass.
    int shown = 0, whole = 0;
    bool atEdge = true;
    ASSERT_TRUE(TD::TextInk(c.name, &shown, &whole, &atEdge));
    // Two blank measurements would agree with each other, so the text must first have a real
    // extent.
    EXPECT_GT(whole, 20);
    EXPECT_NEAR(shown, whole, 1) << "the field cuts the text";
    EXPECT_FALSE(atEdge) << "the text runs into the box's border";
  }
}

TEST_F(DesktopFit, ALargerDesktopFontScalesEveryFrameByOneFactor) {
  TD::UseDesktop(TD::Desktop::kTwiceTheFont);
  // A BRect includes both its edges: 50 to 349 is 300 pixels and 50 to 199 is 150. That is why the
  // sums below add 1 to each Width and Height.
  MakeWindow(BRect(50, 50, 349, 199));
  AddField(BRect(10, 10, 85, 32), "T_port", "Port :", 37)->SetText("38025");
  view->AddChild(new BButton(BRect(100, 10, 199, 33), "B_send", "S E N D", nullptr));
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Desktop"); }));

  BRect shownWindow, field, button;
  // A frame may be reported before it has been scaled. The unscaled width is 299, while the
  // smallest factor accepted below gives about 540, so 400 tells the two apart.
  ASSERT_TRUE(
      TD::WaitFor([&] { return TD::WidgetFrame("Desktop", &shownWindow) && shownWindow.Width() > 400; }));
  // The factor is measured, not assumed: a shown Width of 599 gives 600 / 300 = 2. The checks that
  // follow hold the other frames to this same number.
  const float factor = (shownWindow.Width() + 1) / 300;
  EXPECT_GE(factor, 1.8f);
  EXPECT_EQ(shownWindow.LeftTop(), BPoint(50, 50)) << "the place on the screen is not scaled";
  ASSERT_TRUE(TD::WidgetFrame("T_port", &field));
  ASSERT_TRUE(TD::WidgetFrame("B_send", &button));
  // One factor for every frame and edge, to the pixel.
  EXPECT_NEAR(shownWindow.Height() + 1, 150 * factor, 1);
  // With a factor of 2 the field starts at 20 and measures 152 by 46 pixels, from 76 by 23 in its
  // own units.
  EXPECT_NEAR(field.left, 10 * factor, 1);
  EXPECT_NEAR(field.Width() + 1, 76 * factor, 1);
  EXPECT_NEAR(field.Height() + 1, 23 * factor, 1);
  EXPECT_NEAR(button.left, 100 * factor, 1);
  EXPECT_NEAR(button.Width() + 1, 100 * factor, 1);
  int shown = 0, whole = 0;
  bool atEdge = true;
  ASSERT_TRUE(TD::TextInk("T_port", &shown, &whole, &atEdge));
  EXPECT_NEAR(shown, whole, 1);
  EXPECT_FALSE(atEdge);
  // Twice the least extent asked of the same five digits at the normal font.
  EXPECT_GT(whole, 40) << "the field's font grows with its frame";

  // What the user does comes back in the window's own units.
  ASSERT_TRUE(TD::ResizeWindow("Desktop", 2 * factor * 200 - 1, 2 * factor * 100 - 1));
  // With a factor of 2 the new size asked for is 799 by 399 on the screen, which is 400 by 200
  // units and so Bounds of 399 by 199. Passing the screen size through unscaled would give 799.
  EXPECT_TRUE(TD::WaitFor([&] {
    // Bounds belongs to the window's thread, so it is read under the lock. A failed lock counts as
    // "not yet" and WaitFor tries again.
    if (!TD::LockLooper(window)) return false;
    const BRect bounds = window->Bounds();
    window->Unlock();
    return std::abs(bounds.Width() - 399) <= 1 && std::abs(bounds.Height() - 199) <= 1;
  }));
}

TEST_F(DesktopFit, LabelsStayReadableWhenThePaletteTurnsDark) {
  MakeWindow();
  AddField(BRect(10, 10, 300, 32), "T_from", "From :", 57);
  view->AddChild(new BStringView(BRect(10, 40, 200, 53), "TitleNick", "Nickname :"));
  auto* bar = new BStatusBar(BRect(10, 60, 300, 91), "SB_status", "Sending indicator");
  view->AddChild(bar);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Desktop"); }));

  struct Label {
    const char* name;
    const char* part;
  };
  // The string view is nothing but its text and needs no part name; the other two also draw things
  // that are not the label.
  const Label labels[] = {{"T_from", "label"}, {"TitleNick", nullptr}, {"SB_status", "label"}};
  // The window stays open across both rounds, so the controls must take up a palette that changes
  // after they were made.
  for (TD::Desktop desktop : {TD::Desktop::kAsStarted, TD::Desktop::kDark}) {
    TD::UseDesktop(desktop);
    SCOPED_TRACE(desktop == TD::Desktop::kDark ? "dark" : "as started");
    for (const Label& label : labels) {
      // Declared outside the lambda so that the failure message can print the last contrast
      // measured.
      double contrast = 0;
      EXPECT_TRUE(TD::WaitFor([&] {
        return (contrast = TD::TextContrast(label.name, label.part)) >= kReadableContrast;
      })) << label.name
          << ": " << contrast;
    }
  }
}

TEST_F(DesktopFit, MenusHaveMnemonicsAndShowTheirShortcuts) {
  MakeWindow();
  auto* bar = new BMenuBar(BRect(0, 0, 415, 19), "M_bar");
  auto* file = new BMenu("File");
  file->AddItem(new BMenuItem("About", new BMessage(B_ABOUT_REQUESTED)));
  file->AddItem(new BMenuItem("Quit", new BMessage(kOther), 'Q', B_COMMAND_KEY));
  bar->AddItem(file);
  auto* preferences = new BMenu("Preferences");
  preferences->AddItem(new BMenuItem("Configuration", new BMessage(kPressed)));
  // Carries the other code, so that picking the second item instead of the highlighted first one
  // shows up in the inbox.
  preferences->AddItem(new BMenuItem("Add new contact", new BMessage(kOther)));
  bar->AddItem(preferences);
  view->AddChild(bar);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return TD::MenuLabels("M_bar", {}).size() == 2; }));

  EXPECT_EQ(TD::MenuLabels("M_bar", {}), (std::vector<std::string>{"File", "Preferences"}));
  EXPECT_EQ(TD::MenuMnemonics("M_bar"), "FP");
  // An item without a shortcut still yields an empty string, which keeps the list in step with the
  // items.
  EXPECT_EQ(TD::MenuShortcuts("M_bar", {"File"}), (std::vector<std::string>{"", "Ctrl+Q"}));

  // Alt+P opens the menu with its first item highlighted: Return picks it.
  ASSERT_TRUE(TD::PressKey("Desktop", 'p', B_OPTION_KEY));
  // The menu opens some time after the key press; Return sent before the highlight appears could
  // miss it.
  ASSERT_TRUE(TD::WaitFor([] { return TD::HighlightedMenuItem() == "Configuration"; }))
      << TD::HighlightedMenuItem();
  ASSERT_TRUE(TD::PressKeyWhereFocused(B_RETURN));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(kPressed); }));
  EXPECT_FALSE(inbox.Has(kOther));
}

TEST_F(DesktopFit, ReturnPressesTheDefaultButtonOrTheFocusedOne) {
  MakeWindow();
  AddField(BRect(10, 10, 300, 32), "T_name", "Name :", 57);
  auto* other = new BButton(BRect(10, 40, 100, 63), "B_other", "Other", new BMessage(kOther));
  auto* save = new BButton(BRect(110, 40, 200, 63), "B_save", "Save", new BMessage(kPressed));
  save->MakeDefault();
  // The default button is added second, so being first in the view cannot be what makes Return
  // choose it.
  view->AddChild(other);
  view->AddChild(save);
  window->Show();
  ASSERT_TRUE(TD::WaitFor([] { return TD::IsShown("Desktop"); }));

  ASSERT_TRUE(TD::Type("T_name", "Ann"));
  ASSERT_TRUE(TD::PressKey("Desktop", B_RETURN));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(kPressed); })) << "Return in a field: the default button";
  // The inbox keeps what it has received, so this must be checked before the second Return, which
  // sends kOther.
  EXPECT_FALSE(inbox.Has(kOther));

  // The test runs outside the window's thread and needs the looper's lock to move the focus. The
  // wait below then makes sure the focus has arrived before Return is pressed.
  other->LockLooper();
  other->MakeFocus();
  other->UnlockLooper();
  ASSERT_TRUE(TD::WaitFor([] { return TD::HasFocus("B_other"); }));
  ASSERT_TRUE(TD::PressKey("Desktop", B_RETURN));
  EXPECT_TRUE(TD::WaitFor([&] { return inbox.Has(kOther); })) << "Return on a button: that button";
}

}  // namespace
