// SPDX-License-Identifier: MIT
// The peer of a box: a QGroupBox whose title is the box's label. A fancy
// border is the group box's own frame, a plain one its flat line, and no
// border draws none.
#pragma once

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/ViewPeer.h"

class BoxPeer final : public ViewPeer {
 public:
  BoxPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, border_style border);
  void SetLabel(const char* label);
};
