// SPDX-License-Identifier: MIT
// The peer of a status bar: four texts ("label", "text", "trailingText",
// "trailingLabel") in a row above a QProgressBar ("bar").
//
// Every state handed to the peer is shown, in order, and drawn once
// before the next replaces it. The states go through the display's batch
// lane (QtDisplay::PostBatched): a burst of them (the steps of a send to
// a near server come within a fraction of a millisecond) costs the
// looper one wake-up of the GUI thread, which then shows one state per
// pass of its event loop.
#pragma once

#include <memory>
#include <optional>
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
  rgb_color color = make_color(50, 150, 255);  // the bar's; drawn opaque
};

class StatusBarPeer final : public ViewPeer {
 public:
  // The bar counts in hundredths of the value, so 12.5 of 100 shows exactly.
  static constexpr int kSteps = 100;

  // `first`: what the bar shows from the moment its widgets are made.
  StatusBarPeer(ViewPeer* parent, const PeerIdentity& identity, const StatusBarState& first);

  // Shows `state` after every state handed over before it.
  void SetState(const StatusBarState& state);

 private:
  // On the GUI thread: changes what differs from `*shown` (everything the
  // first time), draws the bar at once and keeps `state` in `*shown`.
  static void Show(PeerSlot& slot, const StatusBarState& state, std::optional<StatusBarState>* shown);

  // What the widgets show; only the GUI thread touches it.
  std::shared_ptr<std::optional<StatusBarState>> fShown = std::make_shared<std::optional<StatusBarState>>();
};
