// SPDX-License-Identifier: MIT
#include "platform/interface/BTextView.h"

#include <cassert>

#include "platform/interface/qt/TextViewPeer.h"

// Holds a text editor's text, wrap rectangle and editable state, and passes changes on to a peer
// while one exists. MakePeer hands the stored values to a new peer, and Text refreshes fText from
// the widget.
BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), fTextRect(textRect) {}

void BTextView::SetText(const char* text, const text_run_array* runs) {
  assert(!runs && "a plain-text view takes no style runs");
  (void)runs;
  fText.SetTo(text);
  if (Peer()) Peer()->SetText(text);
}

const char* BTextView::Text() const {
  if (Peer()) fText.SetTo(Peer()->Text().c_str());
  return fText.String();
}

// Goes through Text, so it also ends the life of a pointer that an earlier Text call returned.
int32 BTextView::TextLength() const { return BString(Text()).Length(); }

void BTextView::SetTextRect(BRect textRect) {
  fTextRect = textRect;
  // Edges are inclusive: a rectangle from 0 to 99 has Width 99 but spans 100 pixels.
  if (Peer()) Peer()->SetWrapWidth(textRect.Width() + 1);
}

void BTextView::MakeEditable(bool editable) {
  fEditable = editable;
  if (Peer()) Peer()->SetEditable(editable);
}

std::unique_ptr<ViewPeer> BTextView::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<TextViewPeer>(parent, Identity(), fText.String());
  peer->SetWrapWidth(fTextRect.Width() + 1);
  peer->SetEditable(fEditable);
  return peer;
}

uint64 BTextView::UserEdits() const { return Peer() ? Peer()->Edits() : 0; }

TextViewPeer* BTextView::Peer() const { return static_cast<TextViewPeer*>(BView::Peer()); }
