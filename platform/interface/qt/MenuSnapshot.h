// SPDX-License-Identifier: MIT
// What a menu peer shows: a copy of a menu's items taken on the looper
// side and handed to the GUI thread whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/support/PackedValues.h"
#include "platform/support/SupportDefs.h"

// Largest first, so that the many entries of a long menu hold no padding.
struct MenuSnapshot {
  std::string label;
  std::vector<MenuSnapshot> items;  // a submenu's items
  // With `run`: this entry stands for `runCount` plain items, labelled by
  // the values of `run` from `runFirst` on, their tokens from `token` on.
  std::shared_ptr<const PackedValues> run;
  int64 token = 0;  // the item's token in the window's reports
  int32 runFirst = 0;
  int32 runCount = 0;
  uint32 modifiers = 0;
  char shortcut = 0;
  bool separator = false;
  bool enabled = true;
  bool marked = false;
  bool radio = false;  // for a submenu: its items are exclusive
  bool submenu = false;
  bool quits = false;  // its message is B_QUIT_REQUESTED
};
