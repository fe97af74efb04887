// SPDX-License-Identifier: MIT
// The stored servers of the server menu as a run of items made only when
// needed (see MenuItemRun): the menu holds their nicknames, and an item
// (a ServerItem) is made when it is picked or asked for.
#pragma once

#include "platform/interface/MenuItemRun.h"

class BHandler;
class BMessage;

class ServerRun final : public MenuItemRun {
 public:
  // The complete servers of `settings` (see ServerList), as they are now;
  // each item made is aimed at `target`. `settings` stays the caller's
  // and must outlive the run and its items (the menu is made again
  // whenever the servers change).
  ServerRun(BMessage* settings, BHandler* target);

  int32 CountItems() const override { return fCount; }
  const char* LabelAt(int32 index) const override;
  BMenuItem* MakeItem(int32 index, const char* label) const override;

 private:
  BMessage* fSettings;
  BHandler* fTarget;
  int32 fCount;
};
