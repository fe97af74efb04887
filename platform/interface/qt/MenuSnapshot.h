// SPDX-License-Identifier: MIT
// What a menu peer shows: a copy of a menu's items taken on the looper
// side and handed to the GUI thread whole.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct MenuSnapshot {
  std::string label;
  int64 token = 0;  // the item's token in the window's reports
  bool separator = false;
  bool enabled = true;
  bool marked = false;
  bool radio = false;  // for a submenu: its items are exclusive
  bool submenu = false;
  char shortcut = 0;
  uint32 modifiers = 0;
  bool quits = false;               // its message is B_QUIT_REQUESTED
  std::vector<MenuSnapshot> items;  // a submenu's items
};
