// SPDX-License-Identifier: MIT
// The peer of a menu bar: a QMenuBar, in the window unless the desktop
// has a global menu. Each title and each item of its menus has a
// mnemonic, underlined where the desktop shows them: Alt and a title's
// letter open that menu with its first item highlighted. The bar is never
// narrower or lower than its titles in the desktop's font, whatever its
// view's frame says, so none hides behind a "more" button.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

struct MenuSnapshot;

class MenuBarPeer final : public ViewPeer {
 public:
  MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity);
  // Shows the items of `menu`.
  void SetMenu(const MenuSnapshot& menu);
};
