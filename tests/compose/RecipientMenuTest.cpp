// The recipient menu of the main window's compose form on the offscreen
// platform, built from a real People folder in a temporary home.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandCodes.h"
#include "compose/VelmoView.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "tests/support/PersonFiles.h"
#include "tests/support/TestDriver.h"
#include "tests/support/VelmoFixture.h"

namespace {
using TD = TestDriver;

// The recipient menu field comes first of the form's two fields named
// "M_To", so the driver finds it by that name.
constexpr char kRecipientField[] = "M_To";

class RecipientMenuTest : public VelmoFixture {
 protected:
  const std::string people = fHome.Home() + "/people";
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
  for (const std::string& name : ListingOrder(people)) {
    if (name == "Ann Example") expected.push_back("Ann");
    if (name == "Bob Example") expected.push_back("Bob");
  }
  Start();
  Run([&] {
    EXPECT_EQ(TD::MenuLabels(kRecipientField, {}), expected);
    EXPECT_EQ(TD::Text(kRecipientField), "Send To") << "no item is ever marked";

    ASSERT_TRUE(TD::Type("T_to", "first@example.org, second@example.org"));
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Bob"}));
    EXPECT_TRUE(WaitForText("T_to", "bob@example.org")) << TD::Text("T_to");
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Ann"}));
    EXPECT_TRUE(WaitForText("T_to", "ann@example.org")) << TD::Text("T_to");
    EXPECT_EQ(TD::Text(kRecipientField), "Send To");
  });
}

TEST_F(RecipientMenuTest, NoPeopleFolderGivesAnEmptyMenuInAFieldThatIsStillThere) {
  Start();
  Run([] {
    EXPECT_EQ(TD::Text(kRecipientField), "Send To");
    EXPECT_TRUE(TD::MenuLabels(kRecipientField, {}).empty());
  });
}

TEST_F(RecipientMenuTest, TwoPeopleWithOneNicknameGiveTwoItems) {
  MakeTypedFile(people, "Sam at home", kPersonType, "Sam", "sam@home.example");
  MakeTypedFile(people, "Sam at work", kPersonType, "Sam", "sam@work.example");
  std::vector<std::string> addresses;
  Start();
  Run([&] {
    EXPECT_EQ(TD::MenuLabels(kRecipientField, {}), (std::vector<std::string>{"Sam", "Sam"}));
    Locked([&] {
      BMenu* menu = static_cast<BMenuField*>(View()->FindView(kRecipientField))->Menu();
      for (int32 i = 0; i < menu->CountItems(); i++) {
        const BMessage* message = menu->ItemAt(i)->Message();
        EXPECT_EQ(message->what, MSG_RECIPIENT_SELECTED);
        addresses.push_back(message->GetString("email", ""));
      }
    });
  });
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(addresses, (std::vector<std::string>{"sam@home.example", "sam@work.example"}));
}

}  // namespace
