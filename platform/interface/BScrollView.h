// SPDX-License-Identifier: MIT
// A frame around a target view with scroll bars. The scroll view takes the
// target as its child: its frame is the target's frame grown by the room
// of the bars asked for (B_V_SCROLL_BAR_WIDTH to the right,
// B_H_SCROLL_BAR_HEIGHT below) and by the border (2 pixels fancy, 1
// plain); the target moves inside the border and follows all sides. The
// bars are the target's own widget's (a text view's), so a target that
// cannot scroll shows none.
#pragma once

#include "platform/interface/BView.h"

class BScrollView : public BView {
 public:
  // Takes ownership of `target`, which must have no parent yet.
  BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags, bool horizontal,
              bool vertical, border_style border = B_FANCY_BORDER);

  BView* Target() const { return fTarget; }
  border_style Border() const { return fBorder; }

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;

 private:
  BView* fTarget;
  border_style fBorder;
};
