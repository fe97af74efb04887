// SPDX-License-Identifier: MIT
// The peer of a menu bar: a QMenuBar. Alt and the first letter of a
// menu's title open that menu. The bar is never lower than its titles in
// the desktop's font, whatever its view's frame says.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

struct MenuSnapshot;

class MenuBarPeer final : public ViewPeer {
 public:
  MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity);
  // Shows the items of `menu`.
  void SetMenu(const MenuSnapshot& menu);
};
