// SPDX-License-Identifier: MIT
#include "platform/interface/BBox.h"

#include "platform/interface/qt/BoxPeer.h"

// Keeps the label and border in the view and hands them to a BoxPeer when one is made. A label set
// before that waits in fLabel until MakePeer reads it; a later one also goes straight to the peer.
BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), fBorder(border) {}

void BBox::SetLabel(const char* label) {
  fLabel.SetTo(label);
  if (Peer()) Peer()->SetLabel(label);
}

std::unique_ptr<ViewPeer> BBox::MakePeer(ViewPeer* parent) {
  return std::make_unique<BoxPeer>(parent, Identity(), fLabel.String(), fBorder);
}

std::string BBox::AccessibleName() const {
  std::string words = LabelWords(Label());
  return words.empty() ? BView::AccessibleName() : words;
}

// The cast relies on MakePeer building a BoxPeer.
BoxPeer* BBox::Peer() const { return static_cast<BoxPeer*>(BView::Peer()); }
