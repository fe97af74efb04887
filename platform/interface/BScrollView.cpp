// SPDX-License-Identifier: MIT
#include "platform/interface/BScrollView.h"

#include "platform/interface/qt/ScrollViewPeer.h"

namespace {
float BorderWidth(border_style border) {
  switch (border) {
    case B_FANCY_BORDER:
      return 2;
    case B_PLAIN_BORDER:
      return 1;
    case B_NO_BORDER:
      break;
  }
  return 0;
}

// A negative inset grows the frame on each side. With a fancy border, a target at (10, 10) gives a
// frame at (8, 8); the target then moves to (2, 2) inside it and so stays where it was in the
// window.
BRect AroundTarget(BRect frame, bool horizontal, bool vertical, border_style border) {
  if (vertical) frame.right += B_V_SCROLL_BAR_WIDTH;
  if (horizontal) frame.bottom += B_H_SCROLL_BAR_HEIGHT;
  const float inset = BorderWidth(border);
  return frame.InsetBy(-inset, -inset);
}
}  // namespace

// The base class is built first, so AroundTarget reads the target's frame before MoveTo below
// changes it.
BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags, bool horizontal,
                         bool vertical, border_style border)
    : BView(AroundTarget(target->Frame(), horizontal, vertical, border), name, resizingMode, flags),
      fTarget(target),
      fBorder(border) {
  const float inset = BorderWidth(border);
  target->MoveTo(inset, inset);
  target->SetResizingMode(B_FOLLOW_ALL_SIDES);
  // A bar that was not asked for gets room 0, matching the frame, which grew only for the bars
  // requested.
  target->SetScrollBarRoom(vertical ? B_V_SCROLL_BAR_WIDTH : 0, horizontal ? B_H_SCROLL_BAR_HEIGHT : 0);
  AddChild(target);
}

std::unique_ptr<ViewPeer> BScrollView::MakePeer(ViewPeer* parent) {
  return std::make_unique<ScrollViewPeer>(parent, Identity(), fBorder);
}
