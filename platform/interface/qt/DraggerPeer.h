// The peer of a dragger: a widget that draws the handle.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

class DraggerPeer final : public ViewPeer {
 public:
  DraggerPeer(ViewPeer* parent, const PeerIdentity& identity);
};
