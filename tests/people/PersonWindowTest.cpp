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
#include "platform/support/Translation.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDriver.h"
#include "tests/support/UserXattrs.h"

namespace {
using TD = TestDriver;

// Each test gets a fixture of its own, and so an empty home, and may run the editor in it several
// times. What the window shows is checked inside the steps, while its loop runs; what reached the
// disk is mostly checked after Run has returned.
class PersonWindowTest : public ::testing::Test {
 protected:
  // A person's fields are stored as extended attributes such as META:email, so without them no
  // save could be checked. A failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(FolderKeepsUserXattrs(home.Home())); }

  // Runs the editor, on `file` when given, saving into the temporary
  // home's People folder, with `steps` inside its loop.
  void Run(const std::function<void()>& steps, const char* file = nullptr) {
    VelmoPeople* app = new VelmoPeople((home.Home() + "/people").c_str(), file);
    // An ASSERT that fails inside the steps leaves only the steps: the application is still
    // deleted and the checks after Run still happen.
    EXPECT_EQ(TD::RunApplication(app, steps), B_OK);
    delete app;
  }

  static bool Fill(const char* name, const char* nickname, const char* email) {
    // Typing has to replace what a field held: a test that fills in "Bob" and then "Ann" expects
    // the name "Ann", not "BobAnn". The first field that cannot be typed into ends the chain.
    return TD::Type("T_name", name) && TD::Type("T_nickname", nickname) && TD::Type("T_email", email);
  }

  static bool WaitForStatus(const std::string& text) {
    // The status may change some time after the press, so it is polled up to a limit. A line that
    // already shows the text passes at once, so this cannot tell a second save with the same words
    // from the first.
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
    // The key goes to the window by its title and no button is named, so only the default button's
    // handling can cause the save.
    ASSERT_TRUE(TD::PressKey(PersonWindow::kTitle, B_RETURN));
    EXPECT_TRUE(WaitForStatus("Saved \"Ann Example\" in the People folder.")) << TD::Text("S_status");
  });
  EXPECT_EQ(UserAttr(home.Home() + "/people/Ann Example", "META:email"), "ann@example.org");
}

TEST_F(PersonWindowTest, AProblemOrATakenNameIsShownAndNothingIsWritten) {
  home.WriteFile("people/Ann", "kept");
  Run([] {
    // The two refusals have different texts, so the second wait cannot be met by the line the
    // first one left.
    ASSERT_TRUE(Fill("Bob", "", ""));
    ASSERT_TRUE(TD::Press("B_save"));
    EXPECT_TRUE(WaitForStatus("Give the person an e-mail address.")) << TD::Text("S_status");
    ASSERT_TRUE(Fill("Ann", "", "ann@example.org"));
    ASSERT_TRUE(TD::Press("B_save"));
    EXPECT_TRUE(WaitForStatus("The People folder already holds \"Ann\"; choose another name."))
        << TD::Text("S_status");
  });
  // Exactly one name shows that the refused "Bob" left no file behind.
  EXPECT_EQ(ListingOrder(home.Home() + "/people"), std::vector<std::string>{"Ann"});
  EXPECT_EQ(home.ReadFile("people/Ann"), "kept");
}

// The desktop opens a person file with the editor (its entry's %f): the
// window shows the file, and Save writes into it, renaming it for a new
// name but never over another file.
TEST_F(PersonWindowTest, APersonFileGivenToTheEditorOpensAndSaveWritesIntoIt) {
  const std::string people = home.Home() + "/people";
  const std::string ann = MakeTypedFile(people, "Ann Example", kPersonType, "Ann", "ann@example.org");
  // This file takes the name that the rename below first tries.
  home.WriteFile("people/Bob", "kept");
  Run(
      [&] {
        ASSERT_TRUE(TD::IsShown(PersonWindow::kOpenedTitle));
        EXPECT_EQ(TD::Text("T_name"), "Ann Example");
        EXPECT_EQ(TD::Text("T_nickname"), "Ann");
        EXPECT_EQ(TD::Text("T_email"), "ann@example.org");
        ASSERT_TRUE(TD::Type("T_email", "ann@work.example"));
        ASSERT_TRUE(TD::Press("B_save"));
        EXPECT_TRUE(WaitForStatus("Saved \"Ann Example\".")) << TD::Text("S_status");
        ASSERT_TRUE(TD::Type("T_name", "Bob"));
        ASSERT_TRUE(TD::Press("B_save"));
        EXPECT_TRUE(WaitForStatus("Another file is named \"Bob\"; choose another name."))
            << TD::Text("S_status");
        ASSERT_TRUE(TD::Type("T_name", "Ann"));
        ASSERT_TRUE(TD::Press("B_save"));
        EXPECT_TRUE(WaitForStatus("Saved \"Ann\".")) << TD::Text("S_status");
        // Only the nickname changes, after the rename: a save that still used the old path would
        // not reach "Ann".
        ASSERT_TRUE(TD::Type("T_nickname", "Annie"));
        ASSERT_TRUE(TD::Press("B_save"));
        // The line says what it said: the attribute tells the save.
        EXPECT_TRUE(TD::WaitFor([&] { return UserAttr(people + "/Ann", "META:nickname") == "Annie"; }, 20000))
            << "the renamed file is saved into";
        EXPECT_EQ(TD::Text("S_status"), "Saved \"Ann\".");
      },
      ann.c_str());
  std::vector<std::string> files = ListingOrder(people);
  // Sorted, so that the order of the directory listing does not matter. "Ann Example" must be
  // missing, as the file was renamed and not copied.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(UserAttr(people + "/Ann", "META:email"), "ann@work.example");
  EXPECT_EQ(home.ReadFile("people/Bob"), "kept");
}

TEST_F(PersonWindowTest, AFileThatIsNoPersonFileOpensANewPersonThatSaysWhy) {
  home.WriteFile("notes.txt", "text");
  // An ordinary file, a missing one and a directory: the first and last share a reason, the
  // missing one has its own.
  const struct {
    std::string file;
    std::string status;
  } cases[] = {
      {home.Home() + "/notes.txt", "Cannot open \"" + home.Home() + "/notes.txt\": it is not a person file."},
      {home.Home() + "/missing", "Cannot open \"" + home.Home() + "/missing\": there is no such file."},
      {home.Home(), "Cannot open \"" + home.Home() + "\": it is not a person file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Run(
        [&] {
          ASSERT_TRUE(TD::IsShown(PersonWindow::kTitle));
          EXPECT_EQ(TD::Text("S_status"), c.status);
          EXPECT_EQ(TD::Text("T_name"), "");
        },
        c.file.c_str());
  }
}

TEST_F(PersonWindowTest, ClosingTheWindowEndsTheProgram) {
  Run([] { EXPECT_TRUE(TD::CloseWindow(PersonWindow::kTitle)); });
}

}  // namespace

// Each language's labels show whole in the editor's frames; Save widens to
// a longer word.
TEST_F(PersonWindowTest, EveryLanguagesLabelsShowWhole) {
  const struct {
    const char* locale;
    const char* save;
  } cases[] = {{"C.UTF-8", "Save"},        {"de_DE.UTF-8", "Speichern"}, {"fr_FR.UTF-8", "Enregistrer"},
               {"es_ES.UTF-8", "Guardar"}, {"pl_PL.UTF-8", "Zapisz"},    {"ja_JP.UTF-8", "保存"}};
  // These three variables take precedence over LANG; with LC_ALL set, for example, each round
  // would show the same language.
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    setenv("LANG", c.locale, 1);
    // Start comes after LANG is set and before the window is made, so that its labels are built in
    // the new language.
    Translation::Start();
    Run([&] {
      EXPECT_EQ(TD::Text("B_save"), c.save);
      for (const char* name : {"T_name", "T_nickname", "T_email", "B_save"}) {
        TD::LabelRoom label;
        ASSERT_TRUE(TD::ReadLabelRoom(name, &label)) << name;
        EXPECT_LE(label.needed, label.room) << name << " cuts \"" << label.text << "\"";
      }
    });
  }
  // The environment and the loaded language belong to the whole process, and the other tests
  // compare English texts.
  setenv("LANG", "C.UTF-8", 1);
  Translation::Start();
}
