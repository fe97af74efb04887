// SPDX-License-Identifier: MIT
#include "platform/interface/BStringView.h"

#include "platform/interface/qt/StringViewPeer.h"

// Shows a line of text through a peer, keeping the text and font itself so that either can be set
// before the peer exists and handed over by MakePeer.
BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text) {}

void BStringView::SetText(const char* text) {
  fText.SetTo(text);
  if (Peer()) Peer()->SetText(text);
}

void BStringView::SetFont(const BFont* font, uint32 mask) {
  if (!font) return;
  // A part the mask leaves out keeps its earlier value: on a new view, a fixed font of size 18
  // given with B_FONT_SIZE alone yields size 18, still not fixed.
  const bool fixed = (mask & B_FONT_FAMILY_AND_STYLE) ? font->IsFixed() : fFont.IsFixed();
  const float size = (mask & B_FONT_SIZE) ? font->Size() : fFont.Size();
  fFont = BFont(fixed, size);
  fFontSet = true;
  if (Peer()) Peer()->SetFont(fixed, size);
}

std::unique_ptr<ViewPeer> BStringView::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<StringViewPeer>(parent, Identity(), fText.String());
  // The initial size of 12 is only a base for masked changes and is not sent unless SetFont was
  // called.
  if (fFontSet) peer->SetFont(fFont.IsFixed(), fFont.Size());
  return peer;
}

std::string BStringView::AccessibleName() const {
  std::string words = LabelWords(Text());
  return words.empty() ? BView::AccessibleName() : words;
}

StringViewPeer* BStringView::Peer() const { return static_cast<StringViewPeer*>(BView::Peer()); }
