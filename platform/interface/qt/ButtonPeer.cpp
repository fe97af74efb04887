// SPDX-License-Identifier: MIT
#include "platform/interface/qt/ButtonPeer.h"

#include <QPushButton>

#include "platform/interface/qt/PeerSlot.h"

// Builds the QPushButton in a closure handed to ViewPeer and changes it later through posted
// closures that reach it by the slot. Clicks go out as kPeerInvoked through the slot's address,
// which the connection holds by value.
ButtonPeer::ButtonPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label)
    : ViewPeer(parent, identity, [text = TextOf(label)](PeerSlot& slot, PeerSlot* up) {
        auto* button = new QPushButton(FromLabel(text), up->content);
        QObject::connect(button, &QPushButton::clicked,
                         [address = slot.address] { address.Report(BMessage(kPeerInvoked)); });
        slot.widget = button;
        slot.focus = button;
      }) {}

void ButtonPeer::MakeDefault(bool flag) {
  // The cast relies on the constructor having put a QPushButton in slot.widget.
  Post([flag](PeerSlot& slot) { static_cast<QPushButton*>(slot.widget.data())->setDefault(flag); });
}

void ButtonPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) {
    static_cast<QPushButton*>(slot.widget.data())->setText(FromLabel(text));
  });
}
