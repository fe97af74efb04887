// SPDX-License-Identifier: MIT
#include "platform/interface/BTextControl.h"

#include "platform/interface/qt/TextControlPeer.h"

// Keeps a labelled text field's state in members and mirrors it to a peer while the control is in
// a window. Setters store first and forward only if a peer exists, so a value set before attaching
// is not lost: MakePeer replays the stored state into the new peer. Text goes the other way and
// copies the peer's text back into fText, which is why that member is mutable.
BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fText(text),
      // A labelled field starts with the label taking part of its width.
      fDivider(label && *label ? frame.Width() / 2 : 0) {}

void BTextControl::SetText(const char* text) {
  fText.SetTo(text);
  if (Peer()) Peer()->SetText(text);
}

const char* BTextControl::Text() const {
  if (Peer()) fText.SetTo(Peer()->Text().c_str());
  return fText.String();
}

void BTextControl::SetLabel(const char* label) {
  BControl::SetLabel(label);
  if (Peer()) Peer()->SetLabel(label);
}

void BTextControl::SetDivider(float position) {
  fDivider = position;
  if (Peer()) Peer()->SetDivider(position);
}

void BTextControl::SetAlignment(alignment label, alignment text) {
  fLabelAlignment = label;
  fTextAlignment = text;
  if (Peer()) Peer()->SetAlignment(label, text);
}

void BTextControl::HideTyping(bool hide) {
  fTypingHidden = hide;
  if (Peer()) Peer()->HideTyping(hide);
}

void BTextControl::SetCompletions(std::shared_ptr<const std::vector<std::string>> entries) {
  // An empty list becomes null, so MakePeer can test the pointer alone.
  if (entries && entries->empty()) entries.reset();
  fCompletions = std::move(entries);
  if (Peer()) Peer()->SetCompletions(fCompletions);
}

void BTextControl::SetSpellChecking(const char* language) {
  // The same language again keeps what was checked.
  if (fSpelling == (language ? language : "")) return;
  fSpelling.SetTo(language ? language : "");
  if (Peer()) Peer()->SetSpelling(fSpelling.String());
}

void BTextControl::GetAlignment(alignment* label, alignment* text) const {
  // Either pointer may be null when the caller wants just the other value.
  if (label) *label = fLabelAlignment;
  if (text) *text = fTextAlignment;
}

std::unique_ptr<ViewPeer> BTextControl::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<TextControlPeer>(parent, Identity(), Label(), fText.String());
  peer->SetDivider(fDivider);
  peer->SetAlignment(fLabelAlignment, fTextAlignment);
  if (fTypingHidden) peer->HideTyping(true);
  if (fCompletions) peer->SetCompletions(fCompletions);
  if (fSpelling.Length() > 0) peer->SetSpelling(fSpelling.String());
  return peer;
}

void BTextControl::PeerInvoked(BMessage*) {
  if (Message()) Invoke();
}

uint64 BTextControl::UserEdits() const { return Peer() ? Peer()->Edits() : 0; }

uint64 BTextControl::FocusOrder() const { return Peer() ? Peer()->FocusOrder() : 0; }

// The unchecked cast relies on MakePeer: an override in a subclass must still return a
// TextControlPeer or a type derived from it.
TextControlPeer* BTextControl::Peer() const { return static_cast<TextControlPeer*>(BView::Peer()); }
