// The recipient menu of the main window's compose form on the offscreen
// platform, built from a real People folder in a temporary home.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PersonFiles.h"
#include "app/CommandCodes.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "fixtures/TempHome.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/qt/TestDriver.h"

namespace {
using TD = TestDriver;

// The recipient menu field comes first of the form's two fields named
// "M_To", so the driver finds it by that name.
constexpr char kRecipientField[] = "M_To";

class RecipientMenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (window) EXPECT_TRUE(TD::QuitWindow(window));
  }

  void OpenWindow() {
    window = new VelmoWindow(BRect(30, 40, 495, 538), "Velmo", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
                             B_CURRENT_WORKSPACE, BMessage(MSG_SETTINGS));
    window->Show();
  }

  // The file names of the People folder in the order the folder lists them.
  std::vector<std::string> ListingOrder() const {
    std::vector<std::string> names;
    DIR* dir = opendir(people.c_str());
    while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
    closedir(dir);
    return names;
  }

  TempHome home;
  const std::string people = home.Home() + "/people";
  VelmoWindow* window = nullptr;
};

TEST_F(RecipientMenuTest, PeopleOfTheFolderAreListedAndAPickReplacesTheWholeToText) {
  MakeTypedFile(people, "Ann Example", kPersonType, "Ann", "ann@example.org");
  MakeTypedFile(people, "notes.txt", "text/plain", "Notes", "notes@example.org");
  MakeTypedFile(people + "/friends", "Carl", kPersonType, "Carl", "carl@example.org");
  MakeTypedFile(people, "Bob Example", kPersonType, "Bob", "bob@example.org");
  // None of these may hang the start or give an item.
  ASSERT_EQ(mkfifo((people + "/pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink(people + "/gone", people + "/dangling");

  std::vector<std::string> expected;
  for (const std::string& name : ListingOrder()) {
    if (name == "Ann Example") expected.push_back("Ann");
    if (name == "Bob Example") expected.push_back("Bob");
  }
  OpenWindow();
  EXPECT_EQ(TD::MenuLabels(kRecipientField, {}), expected);
  EXPECT_EQ(TD::Text(kRecipientField), "Send To") << "no item is ever marked";

  ASSERT_TRUE(TD::Type("T_to", "first@example.org, second@example.org"));
  ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Bob"}));
  EXPECT_TRUE(TD::WaitFor([] { return TD::Text("T_to") == "bob@example.org"; })) << TD::Text("T_to");
  ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Ann"}));
  EXPECT_TRUE(TD::WaitFor([] { return TD::Text("T_to") == "ann@example.org"; })) << TD::Text("T_to");
  EXPECT_EQ(TD::Text(kRecipientField), "Send To");
}

TEST_F(RecipientMenuTest, NoPeopleFolderGivesAnEmptyMenuInAFieldThatIsStillThere) {
  OpenWindow();
  EXPECT_EQ(TD::Text(kRecipientField), "Send To");
  EXPECT_TRUE(TD::MenuLabels(kRecipientField, {}).empty());
}

TEST_F(RecipientMenuTest, TwoPeopleWithOneNicknameGiveTwoItems) {
  MakeTypedFile(people, "Sam at home", kPersonType, "Sam", "sam@home.example");
  MakeTypedFile(people, "Sam at work", kPersonType, "Sam", "sam@work.example");
  OpenWindow();
  EXPECT_EQ(TD::MenuLabels(kRecipientField, {}), (std::vector<std::string>{"Sam", "Sam"}));

  ASSERT_TRUE(TD::LockLooper(window));
  BMenu* menu = static_cast<BMenuField*>(window->fComposeView->FindView(kRecipientField))->Menu();
  std::vector<std::string> addresses;
  for (int32 i = 0; i < menu->CountItems(); i++) {
    const BMessage* message = menu->ItemAt(i)->Message();
    EXPECT_EQ(message->what, MSG_RECIPIENT_SELECTED);
    addresses.push_back(message->GetString("email", ""));
  }
  window->Unlock();
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses, (std::vector<std::string>{"sam@home.example", "sam@work.example"}));
}

}  // namespace
