// SPDX-License-Identifier: MIT
#include "platform/interface/BMenu.h"

#include <algorithm>
#include <cstring>

#include "platform/interface/BMenuField.h"
#include "platform/interface/BSeparatorItem.h"
#include "platform/interface/BWindow.h"
#include "platform/interface/qt/MenuSnapshot.h"

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLayout(layout) {}

BMenu::~BMenu() {
  for (BMenuItem* item : fItems) delete item;
}

bool BMenu::AddItem(BMenuItem* item) { return AddItem(item, CountItems()); }

bool BMenu::AddItem(BMenuItem* item, int32 index) {
  if (!item || item->fMenu) return false;
  fItems.insert(fItems.begin() + std::clamp(index, 0, CountItems()), item);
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
  fItems.insert(fItems.end(), items.begin(), items.end());
  ItemsChanged();
  return true;
}

bool BMenu::AddItem(BMenu* submenu) { return AddItem(new BMenuItem(submenu)); }

bool BMenu::AddSeparatorItem() { return AddItem(new BSeparatorItem); }

BMenuItem* BMenu::RemoveItem(int32 index) {
  BMenuItem* item = ItemAt(index);
  if (!item) return nullptr;
  fItems.erase(fItems.begin() + index);
  item->fMenu = nullptr;
  ItemsChanged();
  return item;
}

bool BMenu::RemoveItem(BMenuItem* item) { return RemoveItem(IndexOf(item)) != nullptr; }

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems) {
  if (index < 0 || count < 0 || count > CountItems() - index) return false;
  const auto first = fItems.begin() + index;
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
  return fItems[size_t(index)];
}

int32 BMenu::IndexOf(const BMenuItem* item) const {
  auto at = std::find(fItems.begin(), fItems.end(), item);
  return at == fItems.end() ? -1 : int32(at - fItems.begin());
}

BMenuItem* BMenu::FindItem(const char* label) const {
  for (BMenuItem* item : fItems) {
    if (label && strcmp(item->Label(), label) == 0) return item;
    if (item->fSubmenu) {
      if (BMenuItem* found = item->fSubmenu->FindItem(label)) return found;
    }
  }
  return nullptr;
}

BMenuItem* BMenu::FindMarked() const {
  for (BMenuItem* item : fItems) {
    if (item->IsMarked()) return item;
  }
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
  return result;
}

BMenu* BMenu::Supermenu() const { return fSuperitem ? fSuperitem->Menu() : nullptr; }

void BMenu::ItemsChanged() {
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
  for (const BMenuItem* item : fItems) {
    MenuSnapshot entry = item->fSubmenu ? item->fSubmenu->Snapshot() : MenuSnapshot{};
    entry.label = item->Label();
    entry.token = item->fToken;
    entry.separator = item->IsSeparator();
    entry.enabled = item->IsEnabled();
    entry.marked = item->IsMarked();
    entry.shortcut = item->Shortcut(&entry.modifiers);
    entry.quits = item->Message() && item->Message()->what == B_QUIT_REQUESTED;
    menu.items.push_back(std::move(entry));
  }
  return menu;
}

void BMenu::ResolveTargets(BWindow* window) {
  for (BMenuItem* item : fItems) item->ResolveTarget(window);
}

void BMenu::PickItem(int64 token) {
  BMenuItem* item = FindToken(token);
  if (!item || !item->IsEnabled()) return;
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
  return nullptr;
}
