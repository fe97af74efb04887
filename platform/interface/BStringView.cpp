// SPDX-License-Identifier: MIT
#include "platform/interface/BStringView.h"

#include "platform/interface/qt/StringViewPeer.h"

// Holds a text and mirrors it to a StringViewPeer. A text set before the peer exists waits in
// fText until MakePeer passes it on.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text) {}

void BStringView::SetText(const char* text) {
  fText.SetTo(text);
  if (Peer()) Peer()->SetText(text);
}

std::unique_ptr<ViewPeer> BStringView::MakePeer(ViewPeer* parent) {
  return std::make_unique<StringViewPeer>(parent, Identity(), fText.String());
}

std::string BStringView::AccessibleName() const {
  std::string words = LabelWords(Text());
  return words.empty() ? BView::AccessibleName() : words;
}

// The cast holds because MakePeer makes no other kind of peer.
StringViewPeer* BStringView::Peer() const { return static_cast<StringViewPeer*>(BView::Peer()); }
