// SPDX-License-Identifier: MIT
#include "platform/interface/qt/BoxPeer.h"

#include <QGroupBox>

#include "platform/interface/qt/PeerSlot.h"

// Builds a group box inside the parent's content widget and posts later label changes to it,
// carrying the label as captured text rather than as the caller's pointer.
BoxPeer::BoxPeer(ViewPeer* parent, const PeerIdentity& identity, const char* label, border_style border)
    : ViewPeer(parent, identity, [text = TextOf(label), border](PeerSlot& slot, PeerSlot* up) {
        auto* box = new QGroupBox(FromLabel(text), up->content);
        box->setFlat(border != B_FANCY_BORDER);
        // Flat alone still leaves a line beside the title, so no border needs the style sheet as
        // well.
        if (border == B_NO_BORDER) box->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
        slot.widget = box;
      }) {}

void BoxPeer::SetLabel(const char* label) {
  Post([text = TextOf(label)](PeerSlot& slot) {
    static_cast<QGroupBox*>(slot.widget.data())->setTitle(FromLabel(text));
  });
}
