// SPDX-License-Identifier: MIT
// A list of menu items, shown by a menu bar (as one of its menus) or by a
// menu field. It owns its items. In radio mode one item at most is marked,
// and picking an item marks it.
//
// The items may end in a run (see MenuItemRun) whose items are made only
// when needed: every operation below counts and orders them as items
// already made, and one that hands out an item of the run makes it then.
// An operation that would put an item after the run, or take out part of
// it, first makes the whole run into items.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/interface/BMenuItem.h"
#include "platform/interface/BView.h"

class BMenuField;
class MenuItemRun;
class PackedValues;
struct MenuSnapshot;

class BMenu : public BView {
 public:
  explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
  // Deletes the items.
  ~BMenu() override;

  // Takes ownership of `item`; false (the item not taken) when it is null
  // or already in a menu. With an index, inserts there (clamped).
  bool AddItem(BMenuItem* item);
  bool AddItem(BMenuItem* item, int32 index);
  // Adds an item that opens `submenu`, labelled with its name.
  bool AddItem(BMenu* submenu);
  bool AddSeparatorItem();
  // Appends `items` in their order in one change, so that a menu of
  // thousands is shown once, not once per item. Takes ownership of all;
  // false (none taken) when one is null, already in a menu or there twice.
  bool AddItems(std::vector<BMenuItem*> items);
  // Appends the items of `run` (taken) in one change, each made when it
  // is first needed, with the run's labels read now. A run added while
  // another is there makes the other into items first. False (the run
  // dropped) when it is null.
  bool AddItems(std::unique_ptr<MenuItemRun> run);
  // Takes the item at `index` out of the menu; the caller owns it (and
  // deletes it). Null when there is no such item.
  BMenuItem* RemoveItem(int32 index);
  // Takes `item` out (the caller owns it); false when it is not here.
  bool RemoveItem(BMenuItem* item);
  // Takes `count` items from `index` on out of the menu in one change, and
  // deletes them when `deleteItems`; otherwise the caller owns them. False
  // (nothing removed) when the range is not within the menu.
  bool RemoveItems(int32 index, int32 count, bool deleteItems);

  int32 CountItems() const;
  // Null when there is no such item. An item of the run is made now.
  BMenuItem* ItemAt(int32 index) const;
  int32 IndexOf(const BMenuItem* item) const;
  // The first item with that label here or in a submenu, or null.
  BMenuItem* FindItem(const char* label) const;
  BMenuItem* FindMarked() const;

  void SetRadioMode(bool on);
  bool IsRadioMode() const { return fRadioMode; }
  menu_layout Layout() const { return fLayout; }
  // Sets every item's target (submenus' too); B_OK or the first failure.
  status_t SetTargetForItems(BHandler* target);

  BMenu* Supermenu() const;
  BMenuItem* Superitem() const { return fSuperitem; }

 protected:
  // What the menu shows changed; the menu bar or field showing it redraws.
  virtual void ItemsChanged();
  // What the peer needs to show the menu and its submenus.
  MenuSnapshot Snapshot() const;
  // Gives every item without a target of its own `window`.
  void ResolveTargets(BWindow* window);
  // The user picked the item with `token`: mark it in radio mode, send it.
  void PickItem(int64 token);

 private:
  friend class BMenuItem;
  friend class BMenuField;

  BWindow* RootWindow() const;
  BMenuItem* FindToken(int64 token) const;
  int32 RunCount() const;
  // Item `index` of the run, made when it is not yet.
  BMenuItem* RunItem(int32 index) const;
  // Makes every item of the run and puts them after the others.
  void MakeRunItems();
  // Deletes the run and every item made of it.
  void DropRun();
  // Unmarks every item made (for radio mode).
  void UnmarkItems();

  std::vector<BMenuItem*> fItems;
  // The run after fItems, its labels (shared with snapshots), the items
  // made of it by their index (made from const functions that hand them
  // out, as a cache), and the token of its item 0: item i has fRunToken + i.
  std::unique_ptr<MenuItemRun> fRun;
  std::shared_ptr<const PackedValues> fRunLabels;
  mutable std::map<int32, BMenuItem*> fRunMade;
  int64 fRunToken = 0;
  // The target SetTargetForItems gave, for items of the run made later.
  BHandler* fRunTarget = nullptr;
  menu_layout fLayout;
  bool fRadioMode = false;
  BMenuItem* fSuperitem = nullptr;
  BMenuField* fField = nullptr;
};
