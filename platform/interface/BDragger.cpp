#include "platform/interface/BDragger.h"

#include "platform/interface/qt/DraggerPeer.h"

BDragger::BDragger(BRect frame, BView* target, uint32 resizingMode, uint32 flags)
    : BView(frame, nullptr, resizingMode, flags), fTarget(target) {}

std::unique_ptr<ViewPeer> BDragger::MakePeer(ViewPeer* parent) {
  return std::make_unique<DraggerPeer>(parent, Identity());
}
