// SPDX-License-Identifier: MIT
#include "platform/interface/qt/CheckBoxPeer.h"

#include <QCheckBox>

#include "platform/interface/qt/PeerSlot.h"

// Builds a check box in its starting state, reports the user's clicks with the state they leave,
// and posts label and state changes from the looper side to the widget.
CheckBoxPeer::CheckBoxPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, bool checked)
    : ViewPeer(parent, identity, [text = TextOf(label), checked](PeerSlot& slot, PeerSlot* up) {
        auto* box = new QCheckBox(FromLabel(text), up->content);
        box->setChecked(checked);
        // Uses clicked rather than toggled: setChecked emits toggled but not clicked, so a posted
        // SetChecked does not come back as a report.
        QObject::connect(box, &QCheckBox::clicked, [address = slot.address](bool now) {
          BMessage report(kPeerInvoked);
          report.AddBool(kPeerChecked, now);
          address.Report(report);
        });
        slot.widget = box;
        slot.focus = box;
      }) {}

void CheckBoxPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) {
    static_cast<QCheckBox*>(slot.widget.data())->setText(FromLabel(text));
  });
}

void CheckBoxPeer::SetChecked(bool checked) {
  Post([checked](PeerSlot& slot) { static_cast<QCheckBox*>(slot.widget.data())->setChecked(checked); });
}
