// SPDX-License-Identifier: MIT
#include "platform/interface/qt/DraggerPeer.h"

#include "platform/interface/qt/DraggerWidget.h"
#include "platform/interface/qt/PeerSlot.h"

// Creates the handle widget with the address it reports to, and forwards drags and the removable
// setting to it as posted work.
DraggerPeer::DraggerPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) {
        slot.widget = new DraggerWidget(up->content, slot.address);
      }) {}

void DraggerPeer::StartDrag(std::string archive, std::shared_ptr<PeerSlot> target) {
  Post([archive = std::move(archive), target = std::move(target)](PeerSlot& slot) {
    // The target's widget is looked up when the posted work runs, not when StartDrag is called;
    // the captured pointer keeps the slot itself alive until then.
    static_cast<DraggerWidget*>(slot.widget.data())->Drag(archive, target->widget);
  });
}

void DraggerPeer::SetRemovable(bool removable) {
  Post([removable](PeerSlot& slot) {
    static_cast<DraggerWidget*>(slot.widget.data())->SetRemovable(removable);
  });
}
