// SPDX-License-Identifier: MIT
// The peer of a button: a QPushButton whose click reports to the window.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

class ButtonPeer final : public ViewPeer {
 public:
  ButtonPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label);
  void SetLabel(const char* label);
  // Draws the button as its window's default, which Return presses (see
  // WindowWidget).
  void MakeDefault(bool flag);
};
