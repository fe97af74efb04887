// SPDX-License-Identifier: MIT
// The peer of a status bar: four texts ("label", "text", "trailingText",
// "trailingLabel") in a row above a QProgressBar ("bar").
#pragma once

#include <string>

#include "platform/interface/qt/ViewPeer.h"

// What a status bar shows.
struct StatusBarState {
  std::string label;
  std::string text;
  std::string trailingText;
  std::string trailingLabel;
  float value = 0;
  float max = 100;
};

class StatusBarPeer final : public ViewPeer {
 public:
  // The bar counts in hundredths of the value, so 12.5 of 100 shows exactly.
  static constexpr int kSteps = 100;

  StatusBarPeer(ViewPeer* parent, const PeerIdentity& identity);

  void SetState(const StatusBarState& state);
  void SetBarColor(rgb_color color);
};
