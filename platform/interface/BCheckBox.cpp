// SPDX-License-Identifier: MIT
#include "platform/interface/BCheckBox.h"

#include "platform/interface/qt/CheckBoxPeer.h"

// Keeps fValue and the box on the screen in step in both directions: SetValue pushes the state to
// the peer, and PeerInvoked takes the state the peer reports. Only PeerInvoked goes on to invoke
// the message.
BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message, uint32 resizingMode,
                     uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BCheckBox::SetValue(int32 value) {
  // Other numbers are folded to on before they are stored, so SetValue(5) makes Value() return
  // B_CONTROL_ON.
  fValue = value == B_CONTROL_OFF ? B_CONTROL_OFF : B_CONTROL_ON;
  if (Peer()) Peer()->SetChecked(fValue == B_CONTROL_ON);
}

void BCheckBox::SetLabel(const char* label) {
  BControl::SetLabel(label);
  if (Peer()) Peer()->SetLabel(label);
}

std::unique_ptr<ViewPeer> BCheckBox::MakePeer(ViewPeer* parent) {
  return std::make_unique<CheckBoxPeer>(parent, Identity(), Label(), fValue == B_CONTROL_ON);
}

void BCheckBox::PeerInvoked(BMessage* report) {
  bool checked = false;
  // A report without the flag leaves the value as it was and sends nothing.
  if (report->FindBool(kPeerChecked, &checked) != B_OK) return;
  // Stored before Invoke, so the value is already the new one when the message goes out.
  fValue = checked ? B_CONTROL_ON : B_CONTROL_OFF;
  if (Message()) Invoke();
}

CheckBoxPeer* BCheckBox::Peer() const { return static_cast<CheckBoxPeer*>(BView::Peer()); }
