#include "platform/interface/qt/DraggerPeer.h"

#include "platform/interface/qt/DraggerWidget.h"
#include "platform/interface/qt/PeerSlot.h"

DraggerPeer::DraggerPeer(ViewPeer* parent, const PeerIdentity& identity)
    : ViewPeer(parent, identity, [](PeerSlot& slot, PeerSlot* up) { slot.widget = new DraggerWidget(up->content); }) {}
