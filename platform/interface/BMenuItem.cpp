// SPDX-License-Identifier: MIT
#include "platform/interface/BMenuItem.h"

#include <atomic>

#include "platform/interface/BMenu.h"
#include "platform/interface/BWindow.h"

namespace {
// Shared by the items of all menus, so the outermost menu can find an item in its submenus by
// token alone.
std::atomic<int64> gNextItemToken{1};
}  // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, nullptr),
      fLabel(label),
      fToken(gNextItemToken++),
      fModifiers(modifiers),
      fShortcut(shortcut) {}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message) : BMenuItem(submenu->Name(), message) {
  fSubmenu = submenu;
  // The submenu reaches its supermenu through this link, which is how its changes travel up.
  submenu->fSuperitem = this;
}

BMenuItem::~BMenuItem() { delete fSubmenu; }

void BMenuItem::SetLabel(const char* label) {
  fLabel.SetTo(label);
  Changed();
}

void BMenuItem::SetMarked(bool marked) {
  // Comes before the mark is set, as UnmarkItems clears this item too.
  if (marked && fMenu && fMenu->IsRadioMode()) fMenu->UnmarkItems();
  fMarked = marked;
  Changed();
}

void BMenuItem::SetEnabled(bool enabled) {
  fEnabled = enabled;
  Changed();
}

char BMenuItem::Shortcut(uint32* modifiers) const {
  if (modifiers) *modifiers = fModifiers;
  return fShortcut;
}

void BMenuItem::ResolveTarget(BWindow* window) {
  SetDefaultTarget(window, window);
  if (fSubmenu) fSubmenu->ResolveTargets(window);
}

// fetch_add returns the old value: with the counter at 8, a count of 5 returns 8, sets aside 8 to
// 12 and leaves 13 for the next item.
int64 BMenuItem::ReserveTokens(int32 count) { return gNextItemToken.fetch_add(count); }

void BMenuItem::Changed() const {
  if (fMenu) fMenu->ItemsChanged();
}
