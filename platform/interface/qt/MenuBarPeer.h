// The peer of a menu bar: a QMenuBar.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

struct MenuSnapshot;

class MenuBarPeer final : public ViewPeer {
 public:
  MenuBarPeer(ViewPeer* parent, const PeerIdentity& identity);
  // Shows the items of `menu`.
  void SetMenu(const MenuSnapshot& menu);
};
