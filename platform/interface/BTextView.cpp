// SPDX-License-Identifier: MIT
#include "platform/interface/BTextView.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "platform/interface/qt/PeerMessages.h"
#include "platform/interface/qt/TextViewPeer.h"

namespace {
// The length of the longest start of `text` that holds whole characters
// of UTF-8 and at most `maxBytes` bytes.
size_t CutAt(const char* text, size_t maxBytes) {
  size_t length = strnlen(text, maxBytes + 1);
  if (length <= maxBytes) return length;
  length = maxBytes;
  while (length > 0 && (uint8(text[length]) & 0xC0) == 0x80) length--;
  return length;
}
}  // namespace

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags),
      fTextRect(textRect),
      fMaxBytes(std::numeric_limits<int32>::max()) {}

void BTextView::SetText(const char* text, const text_run_array* runs) {
  assert(!runs && "a plain-text view takes no style runs");
  (void)runs;
  fText.SetTo(text ? text : "", int32(CutAt(text ? text : "", size_t(fMaxBytes))));
  if (Peer()) Peer()->SetText(fText.String());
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

void BTextView::SetMaxBytes(int32 maxBytes) {
  assert(maxBytes >= 0);
  fMaxBytes = maxBytes;
  if (Peer()) Peer()->SetMaxBytes(maxBytes);
}

void BTextView::PeerInvoked(BMessage* report) {
  int64 bytes = 0;
  int64 unbroken = 0;
  report->FindInt64(kPeerRefusedBytes, 0, &bytes);
  BMessage refused(B_TEXT_REFUSED);
  refused.AddInt64("bytes", bytes);
  refused.AddInt32("max_bytes", fMaxBytes);
  if (report->FindInt64(kPeerRefusedRun, 0, &unbroken) == B_OK) refused.AddInt64("unbroken", unbroken);
  MessageReceived(&refused);
}

void BTextView::MakeEditable(bool editable) {
  fEditable = editable;
  if (Peer()) Peer()->SetEditable(editable);
}

void BTextView::SetSpellChecking(const char* language) {
  // The same language again keeps what was checked.
  if (fSpelling == (language ? language : "")) return;
  fSpelling.SetTo(language ? language : "");
  if (Peer()) Peer()->SetSpelling(fSpelling.String());
}

std::unique_ptr<ViewPeer> BTextView::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<TextViewPeer>(parent, Identity(), fText.String(), fMaxBytes);
  peer->SetWrapWidth(fTextRect.Width() + 1);
  peer->SetEditable(fEditable);
  if (fSpelling.Length() > 0) peer->SetSpelling(fSpelling.String());
  return peer;
}

uint64 BTextView::UserEdits() const { return Peer() ? Peer()->Edits() : 0; }

uint64 BTextView::FocusOrder() const { return Peer() ? Peer()->FocusOrder() : 0; }

TextViewPeer* BTextView::Peer() const { return static_cast<TextViewPeer*>(BView::Peer()); }
