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
  // The editor's window and, in its client area, its fields and button.
  static constexpr char kEditorTitle[] = "New Person";
  static constexpr Point kNameField{200, 21};
  static constexpr Point kEmailField{200, 73};
  static constexpr Point kSaveButton{315, 110};
  // The main window's "Preferences" menu and its "Add new contact" item.
  static constexpr Point kPreferencesMenu{70, 8};
  static constexpr Point kAddContactItem{90, 51};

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
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::string> windows = XdoTool::VisibleWindows(kEditorTitle);
    if (!windows.empty()) editor = windows.front();
    return !editor.empty();
  })) << "no editor window";
  ASSERT_TRUE(XdoTool::ReplaceText(editor, kNameField.x, kNameField.y, "Ann Example"));
  ASSERT_TRUE(XdoTool::ReplaceText(editor, kEmailField.x, kEmailField.y, "ann@example.org"));
  ASSERT_TRUE(XdoTool::Click(editor, kSaveButton.x, kSaveButton.y));
  EXPECT_TRUE(WaitUntil([&] { return Attribute("Ann Example", "META:email") == "ann@example.org"; }));
  EXPECT_EQ(Attribute("Ann Example", "META:nickname"), "Ann Example");
  EXPECT_EQ(Attribute("Ann Example", "mime_type"), "application/x-person");

  // The editor runs on by itself, as the desktop started it: end it.
  const ChildProcess::Result pid = ChildProcess::Run({"xdotool", "getwindowpid", editor}, kBound);
  ASSERT_TRUE(pid.Succeeded());
  ASSERT_EQ(kill(std::stoi(pid.output), SIGTERM), 0);
  EXPECT_TRUE(WaitUntil([] { return XdoTool::VisibleWindows(kEditorTitle).empty(); }));
  EXPECT_TRUE(ChildProcess::ExitedCleanly(velmo->Terminate()));
}

}  // namespace
