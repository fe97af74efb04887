// SPDX-License-Identifier: MIT
#include "platform/interface/BMenu.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/interface/BMenuField.h"
#include "platform/interface/BSeparatorItem.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/MenuItemRun.h"
#include "platform/interface/qt/MenuSnapshot.h"

// Keeps an ordered list of items that may end in a run of unmade ones, and tells whatever shows
// the menu when it changes. Positions count fItems first and the run after them. Changes to the
// list end in ItemsChanged, which climbs through the supermenus to the outermost menu and on to
// its menu field. Snapshot copies the menu and its submenus with their tokens, and PickItem turns
// such a token back into an item, marks it in radio mode and invokes it.
BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLayout(layout) {}

BMenu::~BMenu() {
  for (BMenuItem* item : fItems) delete item;
  DropRun();
}

int32 BMenu::CountItems() const { return int32(fItems.size()) + RunCount(); }

bool BMenu::AddItem(BMenuItem* item) { return AddItem(item, CountItems()); }

bool BMenu::AddItem(BMenuItem* item, int32 index) {
  if (!item || item->fMenu) return false;
  index = std::clamp(index, 0, CountItems());
  // With 3 items and a run of 5, index 3 inserts ahead of the run and leaves it whole, while index
  // 8, the append, first makes all 5.
  if (index > int32(fItems.size())) MakeRunItems();
  fItems.insert(fItems.begin() + index, item);
  item->fMenu = this;
  if (BWindow* window = RootWindow()) item->ResolveTarget(window);
  ItemsChanged();
  return true;
}

bool BMenu::AddItems(std::vector<BMenuItem*> items) {
  // Each item is claimed as it comes, so an item there twice finds itself
  // claimed; on a refusal the claims are undone. No copy of the list and
  // no sort: a menu of ninety thousand servers is added in one pass.
  for (auto at = items.begin(); at != items.end(); ++at) {
    if (*at && !(*at)->fMenu) {
      (*at)->fMenu = this;
      continue;
    }
    for (auto claimed = items.begin(); claimed != at; ++claimed) (*claimed)->fMenu = nullptr;
    return false;
  }
  if (BWindow* window = RootWindow())
    for (BMenuItem* item : items) item->ResolveTarget(window);
  MakeRunItems();
  fItems.insert(fItems.end(), items.begin(), items.end());
  ItemsChanged();
  return true;
}

bool BMenu::AddItems(std::unique_ptr<MenuItemRun> run) {
  if (!run) return false;
  MakeRunItems();
  const int32 count = run->CountItems();
  // The labels are copied out once, so FindItem and Snapshot can read them without making items. A
  // null label is stored as an empty one, which keeps label i at index i.
  auto labels = std::make_shared<PackedValues>();
  labels->Reserve(size_t(count), 0);
  for (int32 i = 0; i < count; i++) {
    const char* label = run->LabelAt(i);
    if (!label) label = "";
    labels->Append(label, std::strlen(label));
  }
  fRun = std::move(run);
  fRunLabels = std::move(labels);
  // If the first token reserved is 40 and the run has 5 items, they hold 40 to 44, and FindToken
  // gets the index back by subtraction.
  fRunToken = BMenuItem::ReserveTokens(count);
  ItemsChanged();
  return true;
}

bool BMenu::AddItem(BMenu* submenu) { return AddItem(new BMenuItem(submenu)); }

bool BMenu::AddSeparatorItem() { return AddItem(new BSeparatorItem); }

BMenuItem* BMenu::RemoveItem(int32 index) {
  if (index < 0 || index >= CountItems()) return nullptr;
  // Only fItems can lose a single item, so the whole run is made. The index stays right, since
  // item i of the run lands at the old size of fItems plus i.
  if (index >= int32(fItems.size())) MakeRunItems();
  BMenuItem* item = fItems[size_t(index)];
  fItems.erase(fItems.begin() + index);
  item->fMenu = nullptr;
  ItemsChanged();
  return item;
}

bool BMenu::RemoveItem(BMenuItem* item) { return RemoveItem(IndexOf(item)) != nullptr; }

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems) {
  // Subtracting instead of adding keeps a huge count from overflowing. An index past the end makes
  // the right side negative, so even a count of 0 is refused.
  if (index < 0 || count < 0 || count > CountItems() - index) return false;
  if (fRun && index + count > int32(fItems.size())) {
    // A delete to the end that takes the whole run needs none of its items.
    const bool wholeRun = deleteItems && index + count == CountItems() && index <= int32(fItems.size());
    if (wholeRun) {
      DropRun();
      // With 3 items and a run of 5, index 1 and count 7 drop the run and leave 2 plain items to
      // remove.
      count = int32(fItems.size()) - index;
    } else {
      MakeRunItems();
    }
  }
  const auto first = fItems.begin() + index;
  // AddItem refuses an item that still has a menu, so the link is cleared for the items the caller
  // keeps.
  for (auto at = first; at != first + count; ++at) {
    (*at)->fMenu = nullptr;
    if (deleteItems) delete *at;
  }
  fItems.erase(first, first + count);
  ItemsChanged();
  return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const {
  if (index < 0 || index >= CountItems()) return nullptr;
  if (index >= int32(fItems.size())) return RunItem(index - int32(fItems.size()));
  return fItems[size_t(index)];
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
  auto at = std::find(fItems.begin(), fItems.end(), item);
  if (at != fItems.end()) return int32(at - fItems.begin());
  for (const auto& [index, made] : fRunMade)
    if (made == item) return int32(fItems.size()) + index;
  return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const {
  for (BMenuItem* item : fItems) {
    if (label && strcmp(item->Label(), label) == 0) return item;
    // The search goes depth first: a match inside this submenu wins over a later item of this
    // menu.
    if (item->fSubmenu) {
      if (BMenuItem* found = item->fSubmenu->FindItem(label)) return found;
    }
  }
  // An item of the run that was made keeps its label unless it was set.
  for (int32 i = 0; label && i < RunCount(); i++) {
    const auto made = fRunMade.find(i);
    const char* shown = made != fRunMade.end() ? made->second->Label() : fRunLabels->At(i).data();
    if (strcmp(shown, label) == 0) return RunItem(i);
  }
  return nullptr;
}

BMenuItem* BMenu::FindMarked() const {
  for (BMenuItem* item : fItems) {
    if (item->IsMarked()) return item;
  }
  // Only a made item can be marked.
  for (const auto& [index, item] : fRunMade)
    if (item->IsMarked()) return item;
  return nullptr;
}

void BMenu::SetRadioMode(bool on) {
  fRadioMode = on;
  ItemsChanged();
}

status_t BMenu::SetTargetForItems(BHandler* target) {
  status_t result = B_OK;
  for (BMenuItem* item : fItems) {
    const status_t status = item->SetTarget(target);
    if (result == B_OK) result = status;
    if (item->fSubmenu) item->fSubmenu->SetTargetForItems(target);
  }
  for (const auto& [index, item] : fRunMade) {
    const status_t status = item->SetTarget(target);
    if (result == B_OK) result = status;
  }
  fRunTarget = target;
  return result;
}

BMenu* BMenu::Supermenu() const { return fSuperitem ? fSuperitem->Menu() : nullptr; }

void BMenu::ItemsChanged() {
  // The call is virtual, so the outermost menu decides how a change is shown. A menu with neither
  // a supermenu nor a field tells no one.
  if (BMenu* super = Supermenu()) {
    super->ItemsChanged();
  } else if (fField) {
    fField->MenuChanged();
  }
}

MenuSnapshot BMenu::Snapshot() const {
  MenuSnapshot menu;
  menu.label = Name();
  menu.radio = fRadioMode;
  menu.submenu = true;
  const auto add = [&menu](const BMenuItem* item) {
    // A submenu's snapshot brings the nested entries and the radio and submenu flags. Its label is
    // then replaced by the item's, which SetLabel may have changed.
    MenuSnapshot entry = item->fSubmenu ? item->fSubmenu->Snapshot() : MenuSnapshot{};
    entry.label = item->Label();
    entry.token = item->fToken;
    entry.separator = item->IsSeparator();
    entry.enabled = item->IsEnabled();
    entry.marked = item->IsMarked();
    entry.shortcut = item->Shortcut(&entry.modifiers);
    entry.quits = item->Message() && item->Message()->what == B_QUIT_REQUESTED;
    menu.items.push_back(std::move(entry));
  };
  for (const BMenuItem* item : fItems) add(item);
  // The run's items not made show as parts of the run, the made ones as
  // items of their own (they may have changed).
  int32 next = 0;
  // Adds the unmade stretch from next up to end, if there is one. In a run of 6 with only item 2
  // made, this gives a part for 0 and 1, item 2 itself, then a part for 3 to 5 whose token is
  // fRunToken + 3. It relies on the map's ascending order.
  const auto addPart = [&](int32 end) {
    if (end <= next) return;
    MenuSnapshot part;
    part.run = fRunLabels;
    part.runFirst = next;
    part.runCount = end - next;
    part.token = fRunToken + next;
    menu.items.push_back(std::move(part));
  };
  for (const auto& [index, item] : fRunMade) {
    addPart(index);
    add(item);
    next = index + 1;
  }
  addPart(RunCount());
  return menu;
}

void BMenu::ResolveTargets(BWindow* window) {
  for (BMenuItem* item : fItems) item->ResolveTarget(window);
  for (const auto& [index, item] : fRunMade) item->ResolveTarget(window);
}

void BMenu::PickItem(int64 token) {
  BMenuItem* item = FindToken(token);
  if (!item || !item->IsEnabled()) return;
  // The token may belong to a submenu, so the mode asked for is that of the menu holding the item.
  // The mark is in place before the message goes out.
  if (item->fMenu->IsRadioMode()) item->SetMarked(true);
  item->Invoke();
}

BWindow* BMenu::RootWindow() const {
  if (const BMenu* super = Supermenu()) return super->RootWindow();
  if (fField) return fField->Window();
  return Window();
}

BMenuItem* BMenu::FindToken(int64 token) const {
  for (BMenuItem* item : fItems) {
    if (item->fToken == token) return item;
    if (item->fSubmenu) {
      if (BMenuItem* found = item->fSubmenu->FindToken(token)) return found;
    }
  }
  if (token >= fRunToken && token < fRunToken + RunCount()) return RunItem(int32(token - fRunToken));
  return nullptr;
}

int32 BMenu::RunCount() const { return fRunLabels ? fRunLabels->Count() : 0; }

BMenuItem* BMenu::RunItem(int32 index) const {
  // A null slot means not made yet. The reference stays good meanwhile, as std::map does not move
  // its entries.
  BMenuItem*& item = fRunMade[index];
  if (item) return item;
  item = fRun->MakeItem(index, fRunLabels->At(index).data());
  assert(item && !item->fMenu);
  item->fMenu = const_cast<BMenu*>(this);
  // Replaces the token from the item's constructor, so that a token from a snapshot taken before
  // the item was made still leads to it.
  item->fToken = fRunToken + index;
  if (BWindow* window = RootWindow()) item->ResolveTarget(window);
  if (fRunTarget) item->SetTarget(fRunTarget);
  return item;
}

void BMenu::MakeRunItems() {
  if (!fRun) return;
  // RunItem returns items already made as they are, so pointers handed out earlier stay good.
  // Ownership passes to fItems, which is why fRunMade is cleared without deleting.
  for (int32 i = 0; i < RunCount(); i++) fItems.push_back(RunItem(i));
  fRunMade.clear();
  fRun.reset();
  fRunLabels.reset();
}

void BMenu::DropRun() {
  for (const auto& [index, item] : fRunMade) delete item;
  fRunMade.clear();
  fRun.reset();
  fRunLabels.reset();
}

void BMenu::UnmarkItems() {
  // Sets the flags directly, as SetMarked would report a change for each item; the caller reports
  // one for them all.
  for (BMenuItem* item : fItems) item->fMarked = false;
  for (const auto& [index, item] : fRunMade) item->fMarked = false;
}
