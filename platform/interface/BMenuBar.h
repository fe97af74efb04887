// SPDX-License-Identifier: MIT
// The bar of menus at the top of a window. Its items are usually
// submenus (AddItem(BMenu*)); picking an item sends its message.
#pragma once

#include "platform/interface/BMenu.h"

class MenuBarPeer;

class BMenuBar : public BMenu {
 public:
  // `resizeToFit` is accepted; the bar keeps the size of `frame` where
  // its titles fit in it, and is drawn as wide and as high as they need,
  // over what lies beside and below, where they do not (a larger desktop
  // font), so that every title shows.
  BMenuBar(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
           menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  void JoinedWindow() override;
  void PeerInvoked(BMessage* report) override;
  void ItemsChanged() override;
  // "menu bar", unless the bar has a name of its own.
  std::string AccessibleName() const override;

 private:
  MenuBarPeer* Peer() const;
};
