// SPDX-License-Identifier: MIT
// One entry of a menu: a label, a message sent to its target when picked,
// an optional shortcut, a mark, or a submenu. Without an explicit target
// its message goes to the window of the menu bar or menu field that holds
// it.
#pragma once

#include "platform/app/BInvoker.h"
#include "platform/support/BString.h"

class BMenu;
class BWindow;

class BMenuItem : public BInvoker {
 public:
  // Takes ownership of `message` (may be null). `shortcut` is a character
  // (0 for none) used with `modifiers` (B_COMMAND_KEY and others).
  BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
  // An item that opens `submenu` (owned by the item), labelled with its name.
  explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
  // Deletes the submenu.
  ~BMenuItem() override;

  const char* Label() const { return fLabel.String(); }
  void SetLabel(const char* label);
  // In a radio-mode menu, marking an item unmarks the others.
  void SetMarked(bool marked);
  bool IsMarked() const { return fMarked; }
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return fEnabled; }
  char Shortcut(uint32* modifiers = nullptr) const;
  BMenu* Submenu() const { return fSubmenu; }
  // The menu that holds the item, or null.
  BMenu* Menu() const { return fMenu; }
  virtual bool IsSeparator() const { return false; }

 private:
  friend class BMenu;

  void ResolveTarget(BWindow* window);
  void Changed() const;
  // The first of `count` tokens that no item takes (for a run's items).
  static int64 ReserveTokens(int32 count);

  // Largest first, so that the many items of a long menu hold no padding.
  BString fLabel;
  BMenu* fSubmenu = nullptr;
  BMenu* fMenu = nullptr;
  int64 fToken;
  uint32 fModifiers;
  char fShortcut;
  bool fMarked = false;
  bool fEnabled = true;
};
