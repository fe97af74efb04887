// SPDX-License-Identifier: MIT
// A box the user ticks on and off, with a label beside it. Each click by
// the user flips the value and then sends the message; SetValue sends
// nothing.
#pragma once

#include "platform/interface/BControl.h"

class CheckBoxPeer;

class BCheckBox : public BControl {
 public:
  // Starts off (B_CONTROL_OFF). Takes ownership of `message` (may be null:
  // a click sends nothing).
  BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

  // B_CONTROL_ON or B_CONTROL_OFF; any value but off counts as on.
  void SetValue(int32 value);
  // As the user left it, once the window has handled the click.
  int32 Value() const { return fValue; }

  void SetLabel(const char* label) override;

 protected:
  std::unique_ptr<ViewPeer> MakePeer(ViewPeer* parent) override;
  // Takes the value the click left, then sends the message.
  void PeerInvoked(BMessage* report) override;

 private:
  CheckBoxPeer* Peer() const;

  int32 fValue = B_CONTROL_OFF;
};
