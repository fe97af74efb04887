// SPDX-License-Identifier: MIT
#include "platform/interface/BButton.h"

#include "platform/interface/qt/ButtonPeer.h"

// Keeps the label and the default state in the view and passes each change on to a ButtonPeer when
// there is one. MakePeer builds the peer from that stored state, so calls made before the peer
// exists are not lost.
BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
                 uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BButton::SetLabel(const char* label) {
  BControl::SetLabel(label);
  if (Peer()) Peer()->SetLabel(label);
}

void BButton::MakeDefault(bool flag) {
  fDefault = flag;
  if (Peer()) Peer()->MakeDefault(flag);
}

float BButton::WidenToLabel() {
  // What a push button draws on each side of its label, together.
  constexpr float kMargins = 10;
  if (!Peer()) return 0;
  // A label 90 wide in a frame 80 wide gives 90 + 10 - 80 = 20: the left edge moves 20 left and
  // the width grows by 20, so the right edge stays put.
  const float more = StringWidth(Label()) + kMargins - Frame().Width();
  if (more <= 0) return 0;
  MoveBy(-more, 0);
  ResizeBy(more, 0);
  return more;
}

std::unique_ptr<ViewPeer> BButton::MakePeer(ViewPeer* parent) {
  auto peer = std::make_unique<ButtonPeer>(parent, Identity(), Label());
  if (fDefault) peer->MakeDefault(true);
  return peer;
}

ButtonPeer* BButton::Peer() const { return static_cast<ButtonPeer*>(BView::Peer()); }
