// SPDX-License-Identifier: MIT
// The recipient menu of the main window's compose form on the offscreen
// platform, built from a real People folder in a temporary home.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/CommandCodes.h"
#include "compose/PeopleList.h"
#include "compose/RecipientMenu.h"
#include "compose/VelmoView.h"
#include "compose/VelmoWindow.h"
#include "platform/interface/BMenu.h"
#include "platform/interface/BMenuField.h"
#include "platform/interface/BMenuItem.h"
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

  // What `byName` gives for the folder's files that it names, in the
  // order the folder lists them.
  std::vector<std::string> InListingOrder(const std::map<std::string, std::string>& byName) const {
    std::vector<std::string> values;
    for (const std::string& name : ListingOrder(people))
      if (auto found = byName.find(name); found != byName.end()) values.push_back(found->second);
    return values;
  }

  // The menu's labels once the People folder has been read (on its own
  // thread: until then the menu holds only the item that says so) and the
  // screen shows what the view holds.
  std::vector<std::string> ReadMenu() {
    const std::vector<std::string> reading = {RecipientMenu::kReadingLabel};
    size_t count = 0;
    EXPECT_TRUE(WaitLocked(Window(), [&] {
      const BMenu* menu = View()->fRecipientField->Menu();
      count = size_t(menu->CountItems());
      return count != 1 || reading[0] != menu->ItemAt(0)->Label();
    }));
    EXPECT_TRUE(TD::WaitFor([&] {
      const std::vector<std::string> labels = TD::MenuLabels(kRecipientField, {});
      return labels != reading && labels.size() == count;
    }));
    return TD::MenuLabels(kRecipientField, {});
  }
};

TEST_F(RecipientMenuTest, PeopleOfTheFolderAreListedAndAPickReplacesTheWholeToText) {
  MakeTypedFile(people, "Ann Example", kPersonType, "Ann", "ann@example.org");
  MakeTypedFile(people, "notes.txt", "text/plain", "Notes", "notes@example.org");
  MakeTypedFile(people + "/friends", "Carl", kPersonType, "Carl", "carl@example.org");
  MakeTypedFile(people, "Bob Example", kPersonType, "Bob", "bob@example.org");
  // None of these may hang the start or give an item.
  ASSERT_EQ(mkfifo((people + "/pipe").c_str(), 0644), 0);
  std::filesystem::create_symlink(people + "/gone", people + "/dangling");

  const std::vector<std::string> expected = InListingOrder({{"Ann Example", "Ann"}, {"Bob Example", "Bob"}});
  Start();
  Run([&] {
    EXPECT_EQ(ReadMenu(), expected);
    EXPECT_EQ(TD::Text(kRecipientField), "Send To") << "no item is ever marked";

    ASSERT_TRUE(TD::Type("T_to", "first@example.org, second@example.org"));
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Bob"}));
    EXPECT_TRUE(WaitForText("T_to", "bob@example.org")) << TD::Text("T_to");
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Ann"}));
    EXPECT_TRUE(WaitForText("T_to", "ann@example.org")) << TD::Text("T_to");
    EXPECT_EQ(TD::Text(kRecipientField), "Send To");
  });
}

// With the Cc and Bcc lines shown, a pick goes to the address line that
// had the focus when the menu opened, and to To when another line or the
// message text had it; each line completes each of its addresses from the
// folder.
TEST_F(RecipientMenuTest, APickGoesToTheAddressLineThatHasTheFocus) {
  MakeTypedFile(people, "Ann", kPersonType, "Ann", "ann@example.org");
  MakeTypedFile(people, "Bob", kPersonType, "Bob", "bob@example.org");
  Start();
  Run([&] {
    ReadMenu();
    ASSERT_TRUE(TD::PickMenuItem("M_velmo", {"View", "Cc and Bcc"}));
    ASSERT_TRUE(TD::WaitFor([] { return TD::CountViews("T_bcc") == 1; }));
    ASSERT_TRUE(TD::PressKey("Velmo", B_ESCAPE));  // the window active, as the user's is
    struct Case {
      const char* typedIn;
      const char* pick;
      const char* line;
      const char* address;
    };
    const Case cases[] = {
        {"T_cc", "Bob", "T_cc", "bob@example.org"},      {"T_bcc", "Ann", "T_bcc", "ann@example.org"},
        {"T_subject", "Bob", "T_to", "bob@example.org"}, {"T_cc", "Ann", "T_cc", "ann@example.org"},
        {"T_to", "Ann", "T_to", "ann@example.org"},      {"T_bcc", "Ann", "T_bcc", "ann@example.org"},
        {"T_msg", "Bob", "T_to", "bob@example.org"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typedIn) + " " + c.pick);
      ASSERT_TRUE(TD::Type(c.typedIn, "typed"));
      ASSERT_TRUE(TD::WaitFor([&] { return TD::HasFocus(c.typedIn); }));
      ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {c.pick}));
      EXPECT_TRUE(WaitForText(c.line, c.address)) << TD::Text(c.line);
    }
    for (const char* line : {"T_to", "T_cc", "T_bcc"}) {
      ASSERT_TRUE(TD::Type(line, "carl@example.org, b"));
      EXPECT_EQ(TD::Completions(line), std::vector<std::string>{"bob@example.org"}) << line;
    }
  });
}

TEST_F(RecipientMenuTest, NoPeopleFolderGivesAnEmptyMenuInAFieldThatIsStillThere) {
  Start();
  Run([this] {
    EXPECT_EQ(TD::Text(kRecipientField), "Send To");
    EXPECT_TRUE(ReadMenu().empty());
  });
}

// The menu follows the folder while Velmo runs: a card saved by an address
// book, a contact made with "Add new contact", one removed, and a folder
// made only after the start.
TEST_F(RecipientMenuTest, TheMenuFollowsAdditionsAndRemovalsWhileVelmoRuns) {
  Start();
  Run([&] {
    EXPECT_TRUE(ReadMenu().empty());
    auto shows = [](const std::vector<std::string>& labels) {
      return TD::WaitFor([&] { return TD::MenuLabels(kRecipientField, {}) == labels; });
    };
    std::filesystem::create_directories(people);
    std::ofstream(people + "/dora.vcf", std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dora\r\nEMAIL:dora@example.org\r\nEND:VCARD\r\n";
    EXPECT_TRUE(shows({"Dora"})) << "a card added";
    MakeTypedFile(people, "Ann Example", kPersonType, "Ann", "ann@example.org");
    EXPECT_TRUE(shows(InListingOrder({{"dora.vcf", "Dora"}, {"Ann Example", "Ann"}})))
        << "a person file added";
    std::filesystem::remove(people + "/dora.vcf");
    EXPECT_TRUE(shows({"Ann"})) << "a card removed";
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Ann"}));
    EXPECT_TRUE(WaitForText("T_to", "ann@example.org")) << TD::Text("T_to");
    EXPECT_EQ(TD::Completions("T_to"), std::vector<std::string>{"ann@example.org"});
  });
}

TEST_F(RecipientMenuTest, TwoPeopleWithOneNicknameGiveTwoItems) {
  MakeTypedFile(people, "Sam at home", kPersonType, "Sam", "sam@home.example");
  MakeTypedFile(people, "Sam at work", kPersonType, "Sam", "sam@work.example");
  const std::vector<std::string> expected =
      InListingOrder({{"Sam at home", "sam@home.example"}, {"Sam at work", "sam@work.example"}});
  Start();
  Run([&] {
    EXPECT_EQ(ReadMenu(), (std::vector<std::string>{"Sam", "Sam"}));
    for (size_t i = 0; i < expected.size(); i++) {
      Locked([&] {
        BMenu* menu = static_cast<BMenuField*>(View()->FindView(kRecipientField))->Menu();
        EXPECT_EQ(menu->ItemAt(int32(i))->Invoke(), B_OK);
      });
      EXPECT_TRUE(WaitForText("T_to", expected[i])) << TD::Text("T_to");
    }
  });
}

// Past 2,000 people the menu groups them by initial; up to it, one flat
// list in folder order. The nicknames begin with both cases of a letter, a
// letter beyond ASCII and a digit.
TEST_F(RecipientMenuTest, PastTwoThousandPeopleTheMenuGroupsThemByInitial) {
  const char* const starts[] = {"Ann", "bob", "\u00c9mile", "42 Street"};
  struct Case {
    size_t count;
    bool grouped;
  };
  for (const Case c : {Case{RecipientMenu::kFlatLimit, false}, Case{RecipientMenu::kFlatLimit + 1, true}}) {
    SCOPED_TRACE(c.count);
    std::filesystem::remove_all(people);
    for (size_t i = 0; i < c.count; i++) {
      const std::string nick = std::string(starts[i % 4]) + " " + std::to_string(i);
      MakeTypedFile(people, nick, kPersonType, nick, "p" + std::to_string(i) + "@example.org");
    }
    std::vector<std::string> inFolderOrder, startingWithA;
    for (const std::string& name : ListingOrder(people)) {
      inFolderOrder.push_back(name);
      if (name.rfind("Ann", 0) == 0) startingWithA.push_back(name);
    }
    Start();
    Run([&] {
      if (!c.grouped) {
        EXPECT_EQ(ReadMenu(), inFolderOrder);
        return;
      }
      EXPECT_EQ(ReadMenu(), (std::vector<std::string>{"A", "B", "\u00c9", "#"}));
      EXPECT_EQ(TD::MenuLabels(kRecipientField, {"A"}), startingWithA);
      EXPECT_EQ(TD::MenuLabels(kRecipientField, {"B"}).size(), (c.count + 2) / 4);
      ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"B", "bob 1"}));
      EXPECT_TRUE(WaitForText("T_to", "p1@example.org")) << TD::Text("T_to");
    });
    End();
  }
}

TEST_F(RecipientMenuTest, TheToFieldCompletesATypedBeginningFromThePeoplesAddresses) {
  MakeTypedFile(people, "Ann", kPersonType, "Ann", "ann@example.org");
  MakeTypedFile(people, "Bob", kPersonType, "Bob", "bob@example.org");
  MakeTypedFile(people, "Anton", kPersonType, "Anton", "Anton@example.net");
  const std::vector<std::string> expected =
      InListingOrder({{"Ann", "ann@example.org"}, {"Anton", "Anton@example.net"}});
  Start();
  Run([&] {
    ReadMenu();
    ASSERT_TRUE(TD::Type("T_to", "an"));
    EXPECT_EQ(TD::Completions("T_to"), expected) << "letter case ignored, in folder order";
    ASSERT_TRUE(TD::Type("T_to", "bo"));
    EXPECT_EQ(TD::Completions("T_to"), std::vector<std::string>{"bob@example.org"});
  });
}

// The People folder's reader may still run when the window closes; the
// program ends cleanly either way.
TEST_F(RecipientMenuTest, AWindowClosedWhileThePeopleAreReadEndsCleanly) {
  for (int i = 0; i < 3000; i++) {
    const std::string nick = "Person " + std::to_string(i);
    MakeTypedFile(people, nick, kPersonType, nick, "p@example.org");
  }
  Start();
  EXPECT_EQ(Run([&] {
              EXPECT_TRUE(TD::CloseWindow("Velmo"));
              EXPECT_TRUE(WaitForEnd());
            }),
            B_OK);
}

// A card file from an address book's export beside a person file: its
// cards' addresses are items too, and a pick fills To as a person's does.
TEST_F(RecipientMenuTest, CardsOfAVCardFileAreItemsBesidePersonFiles) {
  MakeTypedFile(people, "Ann Example", kPersonType, "Ann", "ann@example.org");
  std::ofstream(people + "/contacts.vcf", std::ios::binary)
      << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dora Card\r\nitem1.EMAIL;type=INTERNET:dora@example.org\r\n"
         "EMAIL;type=WORK:dora@work.example\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Erik\r\nNICKNAME:Rik\r\nEMAIL:erik@exa\r\n "
         "mple.org\r\nEND:VCARD\r\n";
  std::vector<std::string> expected;
  for (const std::string& name : ListingOrder(people)) {
    if (name == "Ann Example") expected.push_back("Ann");
    if (name == "contacts.vcf")
      expected.insert(expected.end(),
                      {"Dora Card <dora@example.org>", "Dora Card <dora@work.example>", "Rik"});
  }
  Start();
  Run([&] {
    EXPECT_EQ(ReadMenu(), expected);
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Rik"}));
    EXPECT_TRUE(WaitForText("T_to", "erik@example.org")) << TD::Text("T_to");
    // Of one card's two addresses, each item gives its own.
    ASSERT_TRUE(TD::PickMenuItem(kRecipientField, {"Dora Card <dora@work.example>"}));
    EXPECT_TRUE(WaitForText("T_to", "dora@work.example")) << TD::Text("T_to");
  });
}

// An initial of more people than a flat menu holds gets submenus of that
// many each, named by the first and last labels they hold, so that one
// opening never makes more items than that.
TEST(RecipientMenuItems, AnInitialOfMoreThanAFlatMenuHoldsIsCutIntoRanges) {
  std::vector<Person> people;
  auto addresses = std::make_shared<std::vector<std::string>>();
  for (size_t i = 0; i < 2 * RecipientMenu::kFlatLimit + 1; i++) {
    char nick[16];
    std::snprintf(nick, sizeof nick, "Ann %04zu", i);
    people.push_back({nick, "ann@example.org"});
    addresses->push_back("ann@example.org");
  }
  people.push_back({"Bob", "bob@example.org"});
  addresses->push_back("bob@example.org");
  BMenu menu("Send To", B_ITEMS_IN_COLUMN);
  menu.AddItems(RecipientMenu::MakeItems(people, addresses, nullptr));
  ASSERT_EQ(menu.CountItems(), 2);
  const BMenu* a = menu.ItemAt(0)->Submenu();
  const std::vector<std::pair<std::string, int32>> expected = {{"Ann 0000 \u2013 Ann 1999", 2000},
                                                               {"Ann 2000 \u2013 Ann 3999", 2000},
                                                               {"Ann 4000 \u2013 Ann 4000", 1}};
  std::vector<std::pair<std::string, int32>> ranges;  // a person's item counts -1
  for (int32 i = 0; i < a->CountItems(); i++) {
    const BMenu* range = a->ItemAt(i)->Submenu();
    ranges.emplace_back(a->ItemAt(i)->Label(), range ? range->CountItems() : -1);
  }
  ASSERT_EQ(ranges, expected);
  EXPECT_STREQ(a->ItemAt(1)->Submenu()->ItemAt(0)->Label(), "Ann 2000");
  const BMenu* b = menu.ItemAt(1)->Submenu();
  ASSERT_EQ(b->CountItems(), 1);
  EXPECT_STREQ(b->ItemAt(0)->Label(), "Bob") << "a small initial stays flat";
}

// A folder past the bound on people (one exported card of very many
// addresses) fills the menu with as many as the bound lets in, and the
// status bar says how many were left out; a folder within it says nothing.
TEST_F(RecipientMenuTest, AFolderPastTheBoundSaysInTheStatusBarHowManyWereLeftOut) {
  struct Case {
    size_t addresses;
    const char* notice;
  };
  const Case cases[] = {
      {PeopleList::kMaxPeople, ""},
      {PeopleList::kMaxPeople + 5, "The People folder holds too many contacts: 5 are left out"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addresses);
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Many\r\n";
    for (size_t i = 0; i < c.addresses; i++) card += "EMAIL:p" + std::to_string(i) + "@example.org\r\n";
    std::filesystem::create_directories(people);
    std::ofstream(people + "/export.vcf", std::ios::binary) << card << "END:VCARD\r\n";
    Start();
    Run([&] {
      EXPECT_EQ(ReadMenu(), std::vector<std::string>{"M"});
      size_t items = 0;
      Locked([&] {
        const BMenu* many = View()->fRecipientField->Menu()->ItemAt(0)->Submenu();
        for (int32 i = 0; i < many->CountItems(); i++)
          items += size_t(many->ItemAt(i)->Submenu()->CountItems());
      });
      EXPECT_EQ(items, PeopleList::kMaxPeople);
      StatusBarReading status;
      EXPECT_TRUE(TD::WaitFor([&] {
        return TD::ReadStatusBar("SB_status_sent", &status) && status.text == c.notice;
      })) << status.text;
    });
    End();
  }
}

}  // namespace
