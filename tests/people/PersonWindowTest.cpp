// SPDX-License-Identifier: MIT
// The People editor's window on the offscreen platform, worked as a person
// works it: type into the fields, press Save, read the line below.
#include "people/PersonWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "people/VelmoPeople.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"
#include "tests/support/UserXattrs.h"

namespace {
using TD = TestDriver;

class PersonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FolderKeepsUserXattrs(home.Home())); }

  // Runs the editor, saving into the temporary home's People folder, with
  // `steps` inside its loop.
  void Run(const std::function<void()>& steps) {
    VelmoPeople* app = new VelmoPeople((home.Home() + "/people").c_str());
    EXPECT_EQ(TD::RunApplication(app, steps), B_OK);
    delete app;
  }

  static bool Fill(const char* name, const char* nickname, const char* email) {
    return TD::Type("T_name", name) && TD::Type("T_nickname", nickname) && TD::Type("T_email", email);
  }

  static bool WaitForStatus(const std::string& text) {
    return TD::WaitFor([&] { return TD::Text("S_status") == text; }, 20000);
  }

  TempHome home;
};

TEST_F(PersonWindowTest, SaveMakesThePersonFileAndSaysSo) {
  Run([] {
    EXPECT_EQ(TD::Text("S_status"), "");
    EXPECT_TRUE(TD::HasFocus("T_name"));
    ASSERT_TRUE(Fill("Ann Example", "Ann", "ann@example.org"));
    ASSERT_TRUE(TD::Press("B_save"));
    EXPECT_TRUE(WaitForStatus("Saved \"Ann Example\" in the People folder.")) << TD::Text("S_status");
  });
  EXPECT_EQ(UserAttr(home.Home() + "/people/Ann Example", "META:email"), "ann@example.org");
}

TEST_F(PersonWindowTest, ReturnInAFieldSavesAsTheDefaultButtonDoes) {
  Run([] {
    ASSERT_TRUE(Fill("Ann Example", "Ann", "ann@example.org"));
    ASSERT_TRUE(TD::PressKey(PersonWindow::kTitle, B_RETURN));
    EXPECT_TRUE(WaitForStatus("Saved \"Ann Example\" in the People folder.")) << TD::Text("S_status");
  });
  EXPECT_EQ(UserAttr(home.Home() + "/people/Ann Example", "META:email"), "ann@example.org");
}

TEST_F(PersonWindowTest, AProblemOrATakenNameIsShownAndNothingIsWritten) {
  home.WriteFile("people/Ann", "kept");
  Run([] {
    ASSERT_TRUE(Fill("Bob", "", ""));
    ASSERT_TRUE(TD::Press("B_save"));
    EXPECT_TRUE(WaitForStatus("Give the person an e-mail address.")) << TD::Text("S_status");
    ASSERT_TRUE(Fill("Ann", "", "ann@example.org"));
    ASSERT_TRUE(TD::Press("B_save"));
    EXPECT_TRUE(WaitForStatus("The People folder already holds \"Ann\"; choose another name."))
        << TD::Text("S_status");
  });
  EXPECT_EQ(ListingOrder(home.Home() + "/people"), std::vector<std::string>{"Ann"});
  EXPECT_EQ(home.ReadFile("people/Ann"), "kept");
}

TEST_F(PersonWindowTest, ClosingTheWindowEndsTheProgram) {
  Run([] { EXPECT_TRUE(TD::CloseWindow(PersonWindow::kTitle)); });
}

}  // namespace
