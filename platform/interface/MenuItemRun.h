// SPDX-License-Identifier: MIT
// A run of menu items that a menu makes only when they are needed (see
// BMenu::AddItems with a run): the menu reads every label once when the
// run is added and shows them from its own copy; it makes an item when
// one is picked or handed out (ItemAt, FindItem and the like), and keeps
// it from then on. A menu of ninety thousand stored servers thus holds
// their labels, not ninety thousand items.
#pragma once

#include "platform/support/SupportDefs.h"

class BMenuItem;

class MenuItemRun {
 public:
  virtual ~MenuItemRun() = default;

  // How many items the run holds; read once, when it is added.
  virtual int32 CountItems() const = 0;
  // The label of item `index` (below CountItems()); read once, when the
  // run is added. Null is taken as "".
  virtual const char* LabelAt(int32 index) const = 0;
  // A new item for `index`, labelled `label` (the label read when the
  // run was added); the menu owns it. Never null.
  virtual BMenuItem* MakeItem(int32 index, const char* label) const = 0;
};
