// SPDX-License-Identifier: MIT
// The peer of a dragger: a widget that draws the handle, reports a press
// and drag or a "Remove replicant" to the dragger, and runs the drag.
#pragma once

#include <string>

#include "platform/interface/qt/ViewPeer.h"

class DraggerPeer final : public ViewPeer {
 public:
  DraggerPeer(ViewPeer* parent, const PeerIdentity& identity);

  // Starts a drag of `archive` (flattened) under kReplicantMimeType, with
  // a picture of `target`'s widget as the image. Runs on the GUI thread,
  // which the drag occupies until the drop; the caller does not wait.
  void StartDrag(std::string archive, std::shared_ptr<PeerSlot> target);
  // Whether a right-click on the handle offers "Remove replicant".
  void SetRemovable(bool removable);
};
