// SPDX-License-Identifier: MIT
// "Add new contact" in the real velmo under Xvfb opens the People editor as
// the desktop would (the default program for application/x-person, found
// through the user's desktop entry and association file), and the person
// saved there is a person file in the People folder.
#include <csignal>
#include <string>

#include "tests/support/DesktopTest.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/XdoTool.h"

namespace {

class AddContact : public DesktopTest {
 protected:
  // The editor's window, its fields and button.
  static constexpr char kEditorTitle[] = "New Person";
  static constexpr Control kNameField{"text", "Name"};
  static constexpr Control kEmailField{"text", "E-mail"};
  static constexpr Control kSaveButton{"push button", "Save"};
  // The main window's "Preferences" menu and its "Add new contact" item.
  static constexpr Control kPreferencesMenu{"menu item", "Preferences"};
  static constexpr Control kAddContactItem{"menu item", "Add new contact"};

  void SetUp() override {
    DesktopTest::SetUp();
    Home().WriteFile(".local/share/applications/velmo-people.desktop",
                     "[Desktop Entry]\nType=Application\nName=Velmo People\nExec=" VELMO_BINARY_DIR
                     "/bin/velmo-people\nMimeType=application/x-person;\n");
    Home().WriteFile(".config/mimeapps.list",
                     "[Default Applications]\napplication/x-person=velmo-people.desktop\n");
  }

  // The user attribute of the People folder's file `name`.
  std::string Attribute(const std::string& name, const std::string& attribute) const {
    return UserAttr(Home().Home() + "/people/" + name, attribute);
  }
};

TEST_F(AddContact, TheMenuItemOpensTheEditorWhoseSaveMakesAPersonFile) {
  std::unique_ptr<RunningVelmo> velmo = StartVelmo();
  ASSERT_TRUE(velmo->WaitForWindow());
  ASSERT_TRUE(Press(*velmo, kPreferencesMenu));
  ASSERT_TRUE(Press(*velmo, kAddContactItem));

  std::string editor;
  ASSERT_TRUE(Eventually([&] {
    const std::vector<std::string> windows = XdoTool::VisibleWindows(kEditorTitle);
    if (!windows.empty()) editor = windows.front();
    return !editor.empty();
  })) << "no editor window";
  const ChildProcess::Result pid = ChildProcess::Run({"xdotool", "getwindowpid", editor}, kBound);
  ASSERT_TRUE(pid.Succeeded());
  const pid_t people = pid_t(std::stoi(pid.output));
  ASSERT_TRUE(Enter(people, kNameField, "Ann Example"));
  ASSERT_TRUE(Enter(people, kEmailField, "ann@example.org"));
  ASSERT_TRUE(Press(people, kSaveButton));
  EXPECT_TRUE(Eventually([&] { return Attribute("Ann Example", "META:email") == "ann@example.org"; }));
  EXPECT_EQ(Attribute("Ann Example", "META:nickname"), "Ann Example");
  EXPECT_EQ(Attribute("Ann Example", "mime_type"), "application/x-person");

  // The editor runs on by itself, as the desktop started it: end it.
  ASSERT_EQ(kill(people, SIGTERM), 0);
  EXPECT_TRUE(Eventually([] { return XdoTool::VisibleWindows(kEditorTitle).empty(); }));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
