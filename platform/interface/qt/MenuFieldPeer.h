// The peer of a menu field: a label part ("label") left of the divider and
// a button ("button") that pops up the menu.
#pragma once

#include <string>

#include "platform/interface/qt/ViewPeer.h"

struct MenuSnapshot;

class MenuFieldPeer final : public ViewPeer {
 public:
  // `fixedSize`: the button fills the room right of the divider.
  MenuFieldPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, bool fixedSize);

  void SetLabel(const char* label);
  void SetDivider(float position);
  // Shows the items of `menu` and `buttonText` on the button.
  void SetMenu(const MenuSnapshot& menu, const std::string& buttonText);
};
