// The small handle by which a view can be dragged out as a replicant. It
// draws the handle; dragging comes with archiving.
#pragma once

#include "platform/interface/BView.h"

class BDragger : public BView {
 public:
  // `target` is the view the handle stands for (not owned).
  BDragger(BRect frame, BView* target, uint32 resizingMode = B_FOLLOW_NONE, uint32 flags = B_WILL_DRAW);

  BView* Target() const { return fTarget; }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  std::string AccessibleName() const override { return "replicant handle"; }

 private:
  BView* fTarget;
};
