// SPDX-License-Identifier: MIT
// A menu's items added and removed in one change: a menu on the screen is
// sent whole to the display at each change, so a batch must be one change,
// whatever its size.
#include "platform/interface/BMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interface/BMenuItem.h"

namespace {

// Counts the changes that a menu field showing it would pass on.
class CountingMenu : public BMenu {
 public:
  CountingMenu() : BMenu("Counted") {}
  int changes = 0;

 protected:
  void ItemsChanged() override {
    changes++;
    BMenu::ItemsChanged();
  }
};

std::vector<BMenuItem*> Items(int count) {
  std::vector<BMenuItem*> items;
  for (int i = 0; i < count; i++) items.push_back(new BMenuItem(std::to_string(i).c_str(), nullptr));
  return items;
}

std::vector<std::string> Labels(const BMenu& menu) {
  std::vector<std::string> labels;
  for (int32 i = 0; i < menu.CountItems(); i++) labels.push_back(menu.ItemAt(i)->Label());
  return labels;
}

TEST(BMenuBatch, ThousandsOfItemsComeAndGoInOneChangeEach) {
  CountingMenu menu;
  menu.AddItem(new BMenuItem("first", nullptr));
  ASSERT_TRUE(menu.AddItems(Items(10000)));
  EXPECT_EQ(menu.changes, 2);
  ASSERT_EQ(menu.CountItems(), 10001);
  EXPECT_STREQ(menu.ItemAt(1)->Label(), "0");
  EXPECT_STREQ(menu.ItemAt(10000)->Label(), "9999");
  EXPECT_EQ(menu.ItemAt(5)->Menu(), &menu);

  BMenuItem* kept = menu.ItemAt(2);
  ASSERT_TRUE(menu.RemoveItems(2, 1, false));
  EXPECT_EQ(kept->Menu(), nullptr) << "not deleted: the caller owns it";
  delete kept;
  ASSERT_TRUE(menu.RemoveItems(1, 9999, true));
  EXPECT_EQ(menu.changes, 4);
  EXPECT_EQ(Labels(menu), std::vector<std::string>{"first"});
}

TEST(BMenuBatch, ABatchThatCannotBeTakenWholeIsNotTakenAtAll) {
  CountingMenu menu;
  BMenuItem* inMenu = new BMenuItem("in the menu", nullptr);
  menu.AddItem(inMenu);
  BMenuItem* loose = new BMenuItem("loose", nullptr);
  const std::vector<std::vector<BMenuItem*>> refused = {{loose, nullptr}, {loose, inMenu}, {loose, loose}};
  for (const std::vector<BMenuItem*>& batch : refused) EXPECT_FALSE(menu.AddItems(batch));
  EXPECT_EQ(loose->Menu(), nullptr);
  delete loose;
  EXPECT_FALSE(menu.RemoveItems(0, 2, true));
  EXPECT_FALSE(menu.RemoveItems(-1, 1, true));
  EXPECT_EQ(Labels(menu), std::vector<std::string>{"in the menu"});
  EXPECT_EQ(menu.changes, 1);
}

}  // namespace
