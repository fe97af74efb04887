// SPDX-License-Identifier: MIT
// The peer of a string view: a box holding a QLabel part ("label").
#pragma once

#include "platform/interface/qt/ViewPeer.h"

class StringViewPeer final : public ViewPeer {
 public:
  StringViewPeer(ViewPeer* parent, const PeerIdentity& identity, const char* text);
  void SetText(const char* text);
};
