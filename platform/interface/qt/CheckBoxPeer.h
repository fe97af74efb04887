// SPDX-License-Identifier: MIT
// The peer of a check box: a QCheckBox whose clicks by the user report
// the new state to the window (kPeerChecked); changes made by the
// looper side report nothing.
#pragma once

#include "platform/interface/qt/ViewPeer.h"

// bool in a check box's kPeerInvoked report: the state the click left.
constexpr const char* kPeerChecked = "_peer_checked";

class CheckBoxPeer final : public ViewPeer {
 public:
  CheckBoxPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, bool checked);
  void SetLabel(const char* label);
  void SetChecked(bool checked);
};
