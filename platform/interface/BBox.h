// SPDX-License-Identifier: MIT
// A frame with a label that groups other views. Its children's frames are
// in the box's own coordinates, border and label included.
#pragma once

#include "platform/interface/BView.h"

class BoxPeer;

class BBox : public BView {
 public:
  BBox(BRect frame, const char* name = nullptr, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
       uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, border_style border = B_FANCY_BORDER);

  // Shown on the top edge of the border; null or empty for none.
  void SetLabel(const char* label);
  const char* Label() const { return fLabel.String(); }
  border_style Border() const { return fBorder; }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // The label's words, or the view's name's when there is no label.
  std::string AccessibleName() const override;

 private:
  BoxPeer* Peer() const;

  BString fLabel;
  border_style fBorder;
};
