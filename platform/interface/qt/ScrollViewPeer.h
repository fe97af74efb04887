// SPDX-License-Identifier: MIT
// The peer of a scroll view: a QFrame drawing the border around the target.
#pragma once

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/qt/ViewPeer.h"

class ScrollViewPeer final : public ViewPeer {
 public:
  ScrollViewPeer(ViewPeer* parent, const PeerIdentity& identity, border_style border);
};
