// SPDX-License-Identifier: MIT
// The main window without a mouse and with a screen reader: what
// assistive technology reads for every control, and the keys that reach
// every control and command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/interface/InterfaceDefs.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;

class ComposeAccess : public VelmoFixture {
 protected:
  void Ready() { ASSERT_TRUE(WaitForText("T_port", "25")); }
};

TEST_F(ComposeAccess, EveryControlSaysWhatItIs) {
  Start();
  Run([&] {
    Ready();
    struct Spoken {
      const char* view;
      const char* name;
      const char* role;
    };
    const Spoken controls[] = {
        {"T_from", "From", "EditableText"},
        {"T_to", "To", "EditableText"},
        {"T_subject", "Subject", "EditableText"},
        {"T_server", "Server", "EditableText"},
        {"T_port", "Port", "EditableText"},
        {"T_msg", "Message", "EditableText"},
        {"SB_status_sent", "Send progress", "ProgressBar"},
        {"B_send", "Send", "Button"},
        {"B_send_quit", "Send and quit", "Button"},
        {"Velmo", "Velmo", "Window"},
        {"MainView", "Compose form", "Client"},
        {"M_velmo", "Menu", "MenuBar"},
    };
    for (const Spoken& c : controls) {
      SCOPED_TRACE(c.view);
      EXPECT_EQ(TD::AccessibleName(c.view), c.name);
      EXPECT_EQ(TD::AccessibleRole(c.view), c.role);
    }
    // The two menu fields share the view name "M_To": the first is the
    // recipient menu, named by its menu.
    EXPECT_EQ(TD::AccessibleName("M_To"), "Send To");
    EXPECT_EQ(TD::AccessibleRole("M_To"), "ButtonMenu");
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("M_To") == 2; }));
    // What the screen shows stays as it was.
    EXPECT_EQ(TD::Text("B_send"), "S E N D");
    EXPECT_EQ(TD::Text("B_send_quit"), "S E N D  &  Q U I T");
    // The status bar's label and trailing text describe it.
    EXPECT_EQ(TD::AccessibleDescription("SB_status_sent"), "Sending indicator");
    // Nothing in the tree says what the views are called inside.
    EXPECT_EQ(TD::ViewNamesHeard("Velmo"), std::vector<std::string>{});
    const std::vector<std::string> heard = TD::SpokenNames("Velmo");
    for (const char* internal : {"velmo", "replicant handle", "MainView", "status sent", "msg"})
      EXPECT_EQ(std::count(heard.begin(), heard.end(), internal), 0) << internal;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Drag to a shelf"), 1) << "the form's handle";
  });
}

TEST_F(ComposeAccess, TheStatusBarDescribesTheSendAsItGoes) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_server", ""));  // no host: the send stops at once
    ASSERT_TRUE(TD::Press("B_send"));
    StatusBarReading reading;
    ASSERT_TRUE(TD::WaitFor([&] {
      return TD::ReadStatusBar("SB_status_sent", &reading) && reading.label == "Sending message" &&
             !reading.trailingText.empty();
    }));
    EXPECT_EQ(TD::AccessibleDescription("SB_status_sent"), "Sending message " + reading.trailingText);
    EXPECT_EQ(TD::AccessibleName("SB_status_sent"), "Send progress");
  });
}

TEST_F(ComposeAccess, TabVisitsEveryControlInOrderAndLeavesTheMessageText) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_from", kSender));  // the focus starts in From
    std::vector<std::string> visited = {TD::FocusedView("Velmo")};
    for (int i = 0; i < 9; i++) {
      if (visited.back() == "T_msg") {
        ASSERT_TRUE(TD::Type("T_msg", "a", false));
        ASSERT_TRUE(TD::PressKey("Velmo", B_TAB, B_COMMAND_KEY));  // types a tab
      }
      ASSERT_TRUE(TD::PressKey("Velmo", B_TAB));
      visited.push_back(TD::FocusedView("Velmo"));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"T_from", "T_to", "T_subject", "T_server", "T_port", "M_To",
                                                 "M_To", "T_msg", "B_send_quit", "B_send"}));
    EXPECT_EQ(TD::Text("T_msg"), "a\t") << "Ctrl+Tab types a tab, Tab moves on";
  });
}

TEST_F(ComposeAccess, CtrlReturnSendsFromAnyField) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::Type("T_server", ""));
    ASSERT_TRUE(TD::Type("T_msg", "text"));
    ASSERT_TRUE(TD::PressKey("Velmo", B_RETURN, B_COMMAND_KEY));
    StatusBarReading reading;
    EXPECT_TRUE(TD::WaitFor(
        [&] { return TD::ReadStatusBar("SB_status_sent", &reading) && reading.label == "Sending message"; }));
    EXPECT_EQ(TD::Text("T_msg"), "text") << "Ctrl+Return adds no line";
  });
}

TEST_F(ComposeAccess, AltAndALetterOpenTheMenus) {
  Start();
  Run([&] {
    Ready();
    ASSERT_TRUE(TD::PressKey("Velmo", 'f', B_OPTION_KEY));
    EXPECT_TRUE(TD::WaitFor([] { return TD::TakeShownMenu() == "File"; }));
    ASSERT_TRUE(TD::PressKey("Velmo", 'p', B_OPTION_KEY));
    EXPECT_TRUE(TD::WaitFor([] { return TD::TakeShownMenu() == "Preferences"; }));
    EXPECT_EQ(TD::MenuLabels("M_velmo", {}), (std::vector<std::string>{"File", "View", "Preferences"}))
        << "the titles read as written, their mnemonics only underlined";
    // Whatever the desktop's font, no title hides behind the bar's "more" button.
    EXPECT_EQ(TD::TitlesShownInBar("M_velmo"), (std::vector<std::string>{"File", "View", "Preferences"}));
  });
}

}  // namespace
