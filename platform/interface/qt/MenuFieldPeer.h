// SPDX-License-Identifier: MIT
// The peer of a menu field: a label part ("label") left of the divider and
// a button ("button") that pops up the menu.
#pragma once

#include <string>

#include "platform/interface/qt/ViewPeer.h"

struct MenuSnapshot;

class MenuFieldPeer final : public ViewPeer {
 public:
  // The button's property that says it is sized to its text.
  static constexpr char kHugsText[] = "velmoHugsText";

  // `fixedSize`: the button fills the room right of the divider; without
  // it the button is as wide as its text and menu mark.
  MenuFieldPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, bool fixedSize);

  void SetLabel(const char* label);
  void SetDivider(float position);
  // Shows the items of `menu` and `buttonText` on the button.
  void SetMenu(MenuSnapshot menu, const std::string& buttonText);
};
