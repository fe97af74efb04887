// SPDX-License-Identifier: MIT
// A menu's items added and removed in one change: a menu on the screen is
// sent whole to the display at each change, so a batch must be one change,
// whatever its size.
#include "platform/interface/BMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/interface/BMenuItem.h"
#include "platform/interface/MenuItemRun.h"

namespace {

// Counts the changes that a menu field showing it would pass on.
class CountingMenu : public BMenu {
 public:
  CountingMenu() : BMenu("Counted") {}
  int changes = 0;

 protected:
  // Counts first and then calls the base, so the menu still does its own work for a change while
  // the test watches it.
  void ItemsChanged() override {
    changes++;
    BMenu::ItemsChanged();
  }
};

// Makes items labelled "0" to count - 1, held by plain pointers. The vector does not own them: a
// menu that takes the batch does, and after a refusal they are still the caller's to delete.
std::vector<BMenuItem*> Items(int count) {
  std::vector<BMenuItem*> items;
  for (int i = 0; i < count; i++) items.push_back(new BMenuItem(std::to_string(i).c_str(), nullptr));
  return items;
}

// Asks the menu for each item in turn, and so makes every item of a run that was not made yet. A
// test that checks how many were made must read that number before it calls this.
std::vector<std::string> Labels(const BMenu& menu) {
  std::vector<std::string> labels;
  for (int32 i = 0; i < menu.CountItems(); i++) labels.push_back(menu.ItemAt(i)->Label());
  return labels;
}

TEST(BMenuBatch, ThousandsOfItemsComeAndGoInOneChangeEach) {
  CountingMenu menu;
  menu.AddItem(new BMenuItem("first", nullptr));
  ASSERT_TRUE(menu.AddItems(Items(10000)));
  // One change for the single item and one for the whole batch; adding the batch item by item
  // would have given 10,001.
  EXPECT_EQ(menu.changes, 2);
  ASSERT_EQ(menu.CountItems(), 10001);
  EXPECT_STREQ(menu.ItemAt(1)->Label(), "0");
  EXPECT_STREQ(menu.ItemAt(10000)->Label(), "9999");
  EXPECT_EQ(menu.ItemAt(5)->Menu(), &menu);

  // "first" stands at 0 and the batch starts at 1, so index 2 is the item labelled "1".
  BMenuItem* kept = menu.ItemAt(2);
  ASSERT_TRUE(menu.RemoveItems(2, 1, false));
  EXPECT_EQ(kept->Menu(), nullptr) << "not deleted: the caller owns it";
  delete kept;
  // With one item taken out, 10,000 are left: "first" and 9,999 of the batch from index 1 on. This
  // removes all of those and, as the fourth change, counts once.
  ASSERT_TRUE(menu.RemoveItems(1, 9999, true));
  EXPECT_EQ(menu.changes, 4);
  EXPECT_EQ(Labels(menu), std::vector<std::string>{"first"});
}

TEST(BMenuBatch, ABatchThatCannotBeTakenWholeIsNotTakenAtAll) {
  CountingMenu menu;
  BMenuItem* inMenu = new BMenuItem("in the menu", nullptr);
  menu.AddItem(inMenu);
  BMenuItem* loose = new BMenuItem("loose", nullptr);
  // A null, an item already in a menu, and one item given twice. The good item comes first in each
  // batch, so a menu that took items before checking the rest would already hold it when it met
  // the bad one.
  const std::vector<std::vector<BMenuItem*>> refused = {{loose, nullptr}, {loose, inMenu}, {loose, loose}};
  for (const std::vector<BMenuItem*>& batch : refused) EXPECT_FALSE(menu.AddItems(batch));
  EXPECT_EQ(loose->Menu(), nullptr);
  // The refused batches left this item without a menu, so the test still owns it.
  delete loose;
  // The menu holds one item: a count of 2 runs past its end, and an index of -1 lies before its
  // start. Both must leave the item where it is.
  EXPECT_FALSE(menu.RemoveItems(0, 2, true));
  EXPECT_FALSE(menu.RemoveItems(-1, 1, true));
  EXPECT_EQ(Labels(menu), std::vector<std::string>{"in the menu"});
  EXPECT_EQ(menu.changes, 1);
}

// Items "r0", "r1", ... that count how many were made.
class CountingRun : public MenuItemRun {
 public:
  // The count of items made lives outside the run, because the menu takes ownership of the run
  // while the test still needs the number. It must outlive the run's last MakeItem.
  CountingRun(int32 count, int* made) : fCount(count), fMade(made) {}
  int32 CountItems() const override { return fCount; }
  const char* LabelAt(int32 index) const override {
    // The returned pointer points into this one string, so it holds only until the next call to
    // LabelAt; whoever needs a label longer must copy it.
    fLabel = "r" + std::to_string(index);
    return fLabel.c_str();
  }
  BMenuItem* MakeItem(int32, const char* label) const override {
    ++*fMade;
    return new BMenuItem(label, nullptr);
  }

 private:
  int32 fCount;
  int* fMade;
  mutable std::string fLabel;
};

// A menu of "first" and a run of `count` after it.
struct RunMenu {
  // Leaves the menu with two changes counted and no item of the run made. An item of the run
  // stands one place further on in the menu than in the run, as "first" holds index 0.
  CountingMenu menu;
  int made = 0;
  explicit RunMenu(int32 count) {
    menu.AddItem(new BMenuItem("first", nullptr));
    EXPECT_TRUE(menu.AddItems(std::make_unique<CountingRun>(count, &made)));
  }
};

TEST(BMenuRun, ItemsAreMadeOnlyWhenHandedOutAndKeptThen) {
  RunMenu run(90000);
  EXPECT_EQ(run.menu.changes, 2);
  ASSERT_EQ(run.menu.CountItems(), 90001);
  EXPECT_EQ(run.menu.FindMarked(), nullptr);
  // Must be read before the first ItemAt below, which makes an item.
  EXPECT_EQ(run.made, 0) << "adding, counting and looking for a mark make no item";

  // Menu index 45001 less the one place for "first" gives the run's item 45000.
  BMenuItem* item = run.menu.ItemAt(45001);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->Label(), "r45000");
  EXPECT_EQ(item->Menu(), &run.menu);
  EXPECT_EQ(run.menu.ItemAt(45001), item) << "made once, then kept";
  EXPECT_EQ(run.menu.IndexOf(item), 45001);
  EXPECT_EQ(run.menu.FindItem("r89999"), run.menu.ItemAt(90000));
  EXPECT_STREQ(run.menu.ItemAt(1)->Label(), "r0");
  EXPECT_EQ(run.menu.ItemAt(90001), nullptr);
  // The three are r45000, r89999 and r0. Asking again for an item already made adds nothing, nor
  // does the index past the end.
  EXPECT_EQ(run.made, 3);
}

TEST(BMenuRun, MarkingInRadioModeMakesNoOtherItem) {
  RunMenu run(90000);
  run.menu.SetRadioMode(true);
  // Index 10 is the run's r9, and 20000 below is r19999.
  BMenuItem* first = run.menu.ItemAt(10);
  first->SetMarked(true);
  EXPECT_EQ(run.menu.FindMarked(), first);
  BMenuItem* second = run.menu.ItemAt(20000);
  second->SetMarked(true);
  EXPECT_FALSE(first->IsMarked());
  EXPECT_EQ(run.menu.FindMarked(), second);
  run.menu.ItemAt(0)->SetMarked(true);
  EXPECT_FALSE(second->IsMarked());
  // Only the two items fetched from the run were made: taking the mark off the earlier item needs
  // no walk over the others, and index 0 is "first", which is not of the run.
  EXPECT_EQ(run.made, 2);
}

TEST(BMenuRun, ATargetGivenToAllReachesItemsMadeLater) {
  RunMenu run(100);
  BLooper looper("target");
  BHandler& handler = looper;
  // One item made before the target is set, one made after it, and "first", which was never in the
  // run: all three must end up with the same target.
  BMenuItem* before = run.menu.ItemAt(3);
  EXPECT_EQ(run.menu.SetTargetForItems(&handler), B_OK);
  EXPECT_EQ(before->Target(), &handler);
  EXPECT_EQ(run.menu.ItemAt(50)->Target(), &handler);
  EXPECT_EQ(run.menu.ItemAt(0)->Target(), &handler);
}

// What each edit leaves, and how many of the run's items it made.
TEST(BMenuRun, EditsAroundTheRunKeepTheOrder) {
  struct EditCase {
    const char* what;
    void (*edit)(BMenu&, int* made);
    std::vector<std::string> labels;
    int made;
  };
  // Each edit starts from "first", "r0", "r1", "r2" at indexes 0 to 3. Deleting the run whole or
  // inserting just before it makes no items. An edit inside the run, or anything added after it,
  // makes all three. The second run's own two items stay unmade, so that case counts 3 and not 5.
  const EditCase cases[] = {
      {"the whole run deleted from its start",
       [](BMenu& m, int*) { EXPECT_TRUE(m.RemoveItems(1, 3, true)); },
       {"first"},
       0},
      {"everything deleted", [](BMenu& m, int*) { EXPECT_TRUE(m.RemoveItems(0, 4, true)); }, {}, 0},
      {"an item put before the run",
       [](BMenu& m, int*) { EXPECT_TRUE(m.AddItem(new BMenuItem("new", nullptr), 1)); },
       {"first", "new", "r0", "r1", "r2"},
       0},
      {"an item added after it",
       [](BMenu& m, int*) { EXPECT_TRUE(m.AddItem(new BMenuItem("new", nullptr))); },
       {"first", "r0", "r1", "r2", "new"},
       3},
      {"an item inserted into it",
       [](BMenu& m, int*) { EXPECT_TRUE(m.AddItem(new BMenuItem("new", nullptr), 2)); },
       {"first", "r0", "new", "r1", "r2"},
       3},
      {"one item of it taken out",
       [](BMenu& m, int*) {
         BMenuItem* taken = m.RemoveItem(2);
         ASSERT_NE(taken, nullptr);
         EXPECT_STREQ(taken->Label(), "r1");
         EXPECT_EQ(taken->Menu(), nullptr);
         delete taken;
       },
       {"first", "r0", "r2"},
       3},
      {"part of it deleted",
       [](BMenu& m, int*) { EXPECT_TRUE(m.RemoveItems(2, 2, true)); },
       {"first", "r0"},
       3},
      {"a second run added",
       [](BMenu& m, int* made) { EXPECT_TRUE(m.AddItems(std::make_unique<CountingRun>(2, made))); },
       {"first", "r0", "r1", "r2", "r0", "r1"},
       3},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunMenu run(3);
    c.edit(run.menu, &run.made);
    // Checked before the labels, since Labels makes whatever items are left.
    EXPECT_EQ(run.made, c.made);
    EXPECT_EQ(Labels(run.menu), c.labels);
  }
}

}  // namespace
